#include "foundation/model/SVModel.h"

std::shared_ptr<SVModel> SVModel::create() { return make<SVModel>(); }

std::shared_ptr<SVModel> SVModel::createWithDictionary(const rt::Json& dict) {
  return makeWithDictionary<SVModel>(dict);
}

std::shared_ptr<SVModel> SVModel::modelWithDictionary(const rt::Json& dict) {
  return makeWithDictionary<SVModel>(dict);
}

void SVModel::init() {
  next_ = rt::Json("0");
  modelDate_.reset();
  className_ = className();
}

void SVModel::initWithDictionary(const rt::Json& dict) {
  SVModel::init();
  readField(dict, "__modelDate", modelDate_);
  readField(dict, "next", next_);
}

rt::Json SVModel::toDictionary() const {
  rt::Json dict = rt::Json::object();
  auto& object = dict.get_ref<rt::Json::object_t&>();
  object.reserve(3);
  // The three keys are new to an empty dictionary: appended without a search.
  if (modelDate_) object.emplace_back("__modelDate", *modelDate_);
  // A numeric "next" is written: only the text "0" is the default.
  if (next_ && !(next_->is_string() && next_->get_ref<const std::string&>() == "0")) {
    object.emplace_back("next", *next_);
  }
  if (!className_.empty() && className_ != "SVModel") {
    object.emplace_back("__className", className_);
  }
  return dict;
}

rt::Json SVModel::varList() const {
  return {{"__next", "NSString"},
          {"__modelDate", "NSString"},
          {"__serverDt", "NSString"},
          {"__className", "NSString"},
          {"classMdel", "SVClassModel"}};
}
