/*
 * Converts the extra fields of these replies between JSON and optionals. Each reader lets its base
 * class take the shared keys first, then picks out its own, and a value that reads as null leaves
 * the field empty. The writers start from the base dictionary and skip empty fields, so an absent
 * value stays absent on a round trip instead of turning into 0 or "".
 */
#include "friendzone/data/SVFZReplyModels.h"

#include "platform/runtime/values/JsonValue.h"

void SVFZCommentModel::initWithDictionary(const rt::Json& dict) {
  SVFZMsgModel::initWithDictionary(dict);
  const rt::Json& value = rt::valueForKey(dict, "sendTime");
  sendTime = value.is_null() ? std::nullopt : std::optional<long long>(rt::longLongValue(value));
}

rt::Json SVFZCommentModel::toDictionary() const {
  rt::Json dict = SVFZMsgModel::toDictionary();
  if (sendTime) dict["sendTime"] = *sendTime;
  return dict;
}

void SVFZPariseModel::initWithDictionary(const rt::Json& dict) {
  SVFZMsgModel::initWithDictionary(dict);
  const rt::Json& value = rt::valueForKey(dict, "sendTime");
  // Kept as text, while the comment model reads the same key as a number, so the two fields need a
  // conversion between them.
  sendTime = value.is_null() ? std::nullopt : std::optional<std::string>(rt::stringValue(value));
}

rt::Json SVFZPariseModel::toDictionary() const {
  rt::Json dict = SVFZMsgModel::toDictionary();
  if (sendTime) dict["sendTime"] = *sendTime;
  return dict;
}

void SVFZQueryMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  const rt::Json& exist = rt::valueForKey(dict, "existNewMsg");
  existNewMsg = exist.is_null() ? std::nullopt : std::optional<std::string>(rt::stringValue(exist));
  const rt::Json& user = rt::valueForKey(dict, "userID");
  userID = user.is_null() ? std::nullopt : std::optional<long long>(rt::longLongValue(user));
}

rt::Json SVFZQueryMsgModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  if (existNewMsg) dict["existNewMsg"] = *existNewMsg;
  if (userID) dict["userID"] = *userID;
  return dict;
}
