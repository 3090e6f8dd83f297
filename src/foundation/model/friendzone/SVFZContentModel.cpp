#include "foundation/model/friendzone/SVFZContentModel.h"

#include <cstdio>

#include "platform/runtime/values/JsonValue.h"

namespace {

std::optional<std::string> fzText(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

std::optional<long long> fzNumber(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::longLongValue(value);
}

template <typename T>
void fzWrite(rt::Json& dict, const char* key, const std::optional<T>& value) {
  if (value) dict[key] = *value;
}

std::vector<std::string> fzIds(const rt::Json& dict, const char* key) {
  std::vector<std::string> ids;
  const rt::Json& value = rt::valueForKey(dict, key);
  if (!value.is_array()) return ids;
  for (const auto& id : value) ids.push_back(rt::stringValue(id));
  return ids;
}

// The integer at the start of `text` ("480.jpg" reads 480); 0 without digits.
int fzLeadingInt(const std::string& text) { return rt::intValue(rt::Json(text)); }

// "<W>x<H>" split at "x" into exactly two parts.
std::optional<std::pair<int, int>> fzSize(const std::string& text) {
  const auto x = text.find('x');
  if (text.empty() || x == std::string::npos || text.find('x', x + 1) != std::string::npos) return std::nullopt;
  return std::pair{fzLeadingInt(text.substr(0, x)), fzLeadingInt(text.substr(x + 1))};
}

}  // namespace

void SVFZResourceModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  url = fzText(dict, "url");
  localThumbnail = fzText(dict, "localThumbnail");
  setThumbnail(fzText(dict, "thumbnail"));
  if (auto size = fzSize(fzText(dict, "size").value_or(""))) {
    width = size->first;
    height = size->second;
  }
}

rt::Json SVFZResourceModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  fzWrite(dict, "url", url);
  fzWrite(dict, "thumbnail", thumbnail_);
  fzWrite(dict, "localThumbnail", localThumbnail);
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", width, height);
  dict["size"] = size;
  return dict;
}

void SVFZResourceModel::setThumbnail(std::optional<std::string> thumbnail) {
  thumbnail_ = std::move(thumbnail);
  thumbnailRewritten_ = false;
}

std::optional<std::string> SVFZResourceModel::thumbnail() {
  if (thumbnailRewritten_ || !thumbnail_ || thumbnail_->find("noneeddelfiles") == std::string::npos) {
    return thumbnail_;
  }
  thumbnailRewritten_ = true;
  const auto underscore = thumbnail_->rfind('_');
  if (underscore == std::string::npos) return thumbnail_;
  if (auto size = fzSize(thumbnail_->substr(underscore + 1))) {
    if (width == 0 && height == 0) {
      width = size->first;
      height = size->second;
    }
    *thumbnail_ = thumbnail_->substr(0, underscore) + (size->first > size->second ? "_250x150.jpg" : "_150x250.jpg");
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
  playTime = fzNumber(dict, "playTime");
  if (dict.is_object() && dict.contains("size")) size = dict.at("size");
  titile = fzText(dict, "title");
}

rt::Json SVFZResModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  dict["type"] = type;
  dict["urlList"] = urlList ? urlList->toArray() : rt::Json::array();
  fzWrite(dict, "playTime", playTime);
  if (size) dict["size"] = *size;
  fzWrite(dict, "title", titile);
  return dict;
}

void SVFZMsgModel::init() {
  SVModel::init();
  resource = SVModel::make<SVFZResModel>();
}

void SVFZMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  messageID = fzText(dict, "messageID");
  parentID = fzText(dict, "parentID");
  type = fzNumber(dict, "type");
  userID = fzNumber(dict, "userID");
  time = fzNumber(dict, "time");
  seq = fzText(dict, "seq");
  sendSeq = fzNumber(dict, "sendSeq");
  content = fzText(dict, "content");
  const rt::Json& attachment = rt::valueForKey(dict, "resource");
  resource = SVModel::makeWithDictionary<SVFZResModel>(attachment.is_object() ? attachment : rt::Json::object());
  location = fzText(dict, "location");
  schoolID = fzText(dict, "schoolID");
  schoolname = fzText(dict, "schoolname");
  replyMessageID = fzText(dict, "replyMessageID");
  praiseCount = fzNumber(dict, "praiseCount");
  commentCount = fzNumber(dict, "commentCount");
  subMessageCount = fzText(dict, "subMessageCount");
  const rt::Json& sub = rt::valueForKey(dict, "subMessages");
  subMessages = sub.is_array() ? sub : rt::Json::array();
}

rt::Json SVFZMsgModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  fzWrite(dict, "messageID", messageID);
  fzWrite(dict, "parentID", parentID);
  fzWrite(dict, "type", type);
  fzWrite(dict, "userID", userID);
  fzWrite(dict, "time", time);
  fzWrite(dict, "seq", seq);
  fzWrite(dict, "sendSeq", sendSeq);
  fzWrite(dict, "content", content);
  if (resource) dict["resource"] = resource->toDictionary();
  fzWrite(dict, "location", location);
  fzWrite(dict, "schoolID", schoolID);
  fzWrite(dict, "schoolname", schoolname);
  fzWrite(dict, "replyMessageID", replyMessageID);
  fzWrite(dict, "praiseCount", praiseCount);
  fzWrite(dict, "commentCount", commentCount);
  fzWrite(dict, "subMessageCount", subMessageCount);
  dict["subMessages"] = subMessages;
  return dict;
}

void SVFZContentModel::initWithDictionary(const rt::Json& dict) {
  SVFZMsgModel::initWithDictionary(dict);
  account = fzText(dict, "account");
  avatar = fzText(dict, "avatar");
  userRole = fzText(dict, "userRole");
  sex = fzText(dict, "sex");
  State = rt::intValue(rt::valueForKey(dict, "State"));
  praiseID = fzText(dict, "praiseID");
  praiseIDs = fzIds(dict, "praiseIDs");
  commentIDs = fzIds(dict, "commentIDs");
  const rt::Json& children = rt::valueForKey(dict, "dicModels");
  dicModels = children.is_object() ? children : rt::Json::object();
}

rt::Json SVFZContentModel::toDictionary() const {
  rt::Json dict = SVFZMsgModel::toDictionary();
  fzWrite(dict, "account", account);
  fzWrite(dict, "avatar", avatar);
  fzWrite(dict, "userRole", userRole);
  fzWrite(dict, "sex", sex);
  dict["State"] = State;
  fzWrite(dict, "praiseID", praiseID);
  dict["praiseIDs"] = praiseIDs;
  dict["commentIDs"] = commentIDs;
  dict["dicModels"] = dicModels;
  return dict;
}
