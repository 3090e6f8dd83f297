#include "foundation/model/friendzone/SVFZContentModel.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

std::optional<std::string> fzOptionalText(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

// The integer at the start of `text` ("480.jpg" reads 480); 0 without digits.
int fzLeadingInt(const std::string& text) { return rt::intValue(rt::Json(text)); }

}  // namespace

void SVFZResourceModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  url = fzOptionalText(dict, "url");
  thumbnail_ = fzOptionalText(dict, "thumbnail");
}

std::optional<std::string> SVFZResourceModel::thumbnail() {
  if (!thumbnail_ || thumbnail_->find("noneeddelfiles") == std::string::npos) return thumbnail_;
  const auto underscore = thumbnail_->rfind('_');
  if (underscore == std::string::npos) return thumbnail_;
  const std::string suffix = thumbnail_->substr(underscore + 1);
  const auto x = suffix.find('x');
  if (!suffix.empty() && x != std::string::npos && suffix.find('x', x + 1) == std::string::npos) {
    width = fzLeadingInt(suffix.substr(0, x));
    height = fzLeadingInt(suffix.substr(x + 1));
    *thumbnail_ = thumbnail_->substr(0, underscore) + (width > height ? "_250x150.jpg" : "_150x250.jpg");
  }
  return thumbnail_;
}

void SVFZResModel::init() {
  SVModel::init();
  urlList = std::make_shared<SVFZResourceModels>();
  urlList->init();
}

void SVFZResModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  urlList = std::make_shared<SVFZResourceModels>();
  urlList->initWithArray(rt::Json::array());
  type = rt::intValue(rt::valueForKey(dict, "type"));
  const rt::Json& items = rt::valueForKey(dict, "urlList");
  if (items.is_array()) urlList->addValueWithArray(items);
}

void SVFZContentModel::init() {
  SVModel::init();
  resource = SVModel::make<SVFZResModel>();
}

void SVFZContentModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  content = fzOptionalText(dict, "content");
  const rt::Json& attachment = rt::valueForKey(dict, "resource");
  resource = SVModel::makeWithDictionary<SVFZResModel>(attachment.is_object() ? attachment : rt::Json::object());
}
