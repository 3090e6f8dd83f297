#include "foundation/model/SVModel.h"

std::shared_ptr<SVModel> SVModel::create() { return make<SVModel>(); }

std::shared_ptr<SVModel> SVModel::createWithDictionary(const rt::Json& dict) {
  return makeWithDictionary<SVModel>(dict);
}

std::shared_ptr<SVModel> SVModel::modelWithDictionary(const rt::Json& dict) {
  return makeWithDictionary<SVModel>(dict);
}

const SVField& SVModel::_next() const {
  static const SVField zero = rt::Json("0");
  return nextIsDefault_ ? zero : next_;
}

void SVModel::init() {
  next_.reset();
  nextIsDefault_ = true;
  modelDate_.reset();
  className_.clear();
  classNameIsOwn_ = true;
}

void SVModel::initWithDictionary(const rt::Json& dict) {
  SVModel::init();
  readField(dict, "__modelDate", modelDate_);
  if (hasValue(dict, "next")) {
    readField(dict, "next", next_);
    nextIsDefault_ = false;
  }
}

// Subclasses that add their keys to this dictionary find room for a few.
rt::Json SVModel::toDictionary() const { return dictionaryWithRoomFor(3); }

rt::Json SVModel::dictionaryWithRoomFor(std::size_t more) const {
  rt::Json dict = rt::Json::object();
  auto& object = dict.get_ref<rt::Json::object_t&>();
  // A numeric "next" is written: only the text "0" is the default.
  const bool withNext =
      !nextIsDefault_ && next_ && !(next_->is_string() && next_->get_ref<const std::string&>() == "0");
  std::string name = classNameIsOwn_ ? className() : className_;
  const bool withName = !name.empty() && name != "SVModel";
  object.reserve((modelDate_ ? 1 : 0) + (withNext ? 1 : 0) + (withName ? 1 : 0) + more);
  // The three keys are new to an empty dictionary: appended without a search.
  if (modelDate_) object.emplace_back("__modelDate", *modelDate_);
  if (withNext) object.emplace_back("next", *next_);
  if (withName) object.emplace_back("__className", std::move(name));
  return dict;
}

rt::Json SVModel::varList() const {
  return {{"__next", "NSString"},
          {"__modelDate", "NSString"},
          {"__serverDt", "NSString"},
          {"__className", "NSString"},
          {"classMdel", "SVClassModel"}};
}
