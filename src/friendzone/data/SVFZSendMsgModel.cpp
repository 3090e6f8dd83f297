#include "friendzone/data/SVFZSendMsgModel.h"

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

std::optional<std::string> text(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

std::optional<long long> number(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::longLongValue(value);
}

template <typename T>
void put(rt::Json& dict, const char* key, const std::optional<T>& value) {
  if (value) dict[key] = *value;
}

}  // namespace

void SVFZSendMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  content = text(dict, "content");
  type = number(dict, "type");
  time = number(dict, "time");
  resourceType = number(dict, "resourceType");
  resourceUrl = text(dict, "resourceUrl");
  thumbnail = text(dict, "thumbnail");
  resourcePlayTime = number(dict, "resourcePlayTime");
  resourceTitle = text(dict, "resourceTitle");
  location = text(dict, "location");
  share = text(dict, "share");
  visible = text(dict, "visible");
  resourceSize = text(dict, "resourceSize");
  alert = text(dict, "alert");
  schoolID = text(dict, "schoolID");
  schoolName = text(dict, "schoolName");
  messageID = text(dict, "messageID");
  const rt::Json& set = rt::valueForKey(dict, "upload");
  upload = set.is_object() ? set : rt::Json();
}

rt::Json SVFZSendMsgModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  put(dict, "content", content);
  put(dict, "type", type);
  put(dict, "time", time);
  put(dict, "resourceType", resourceType);
  put(dict, "resourceUrl", resourceUrl);
  put(dict, "thumbnail", thumbnail);
  put(dict, "resourcePlayTime", resourcePlayTime);
  put(dict, "resourceTitle", resourceTitle);
  put(dict, "location", location);
  put(dict, "share", share);
  put(dict, "visible", visible);
  put(dict, "resourceSize", resourceSize);
  put(dict, "alert", alert);
  put(dict, "schoolID", schoolID);
  put(dict, "schoolName", schoolName);
  put(dict, "messageID", messageID);
  if (upload.is_object()) dict["upload"] = upload;
  return dict;
}

void SVFZCommentSendPramModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  parentID = text(dict, "parentID");
  parentAuthorID = number(dict, "parentAuthorID");
  time = number(dict, "time");
  replyMessageID = text(dict, "replyMessageID");
  replayAuthorID = number(dict, "replyAuthorID");
  content = text(dict, "content");
}

rt::Json SVFZCommentSendPramModel::toDictionary() const {
  rt::Json dict = rt::Json::object();
  put(dict, "parentID", parentID);
  put(dict, "parentAuthorID", parentAuthorID);
  put(dict, "time", time);
  put(dict, "replyMessageID", replyMessageID);
  if (replayAuthorID) {
    dict["replyAuthorID"] = *replayAuthorID;
  } else {
    dict["replyAuthorID"] = rt::longLongValue(rt::Json(CurrentUser::currentUserId().value_or("0")));
  }
  put(dict, "content", content);
  return dict;
}

void SVFZDelMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  messageID = text(dict, "messageID");
  type = number(dict, "type").value_or(1);
  parentID = text(dict, "parentID");
  parentAuthorID = number(dict, "parentAuthorID");
}

rt::Json SVFZDelMsgModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  put(dict, "messageID", messageID);
  dict["type"] = type;
  put(dict, "parentID", parentID);
  put(dict, "parentAuthorID", parentAuthorID);
  return dict;
}
