/*
 * Reads the description part of a notice and converts it into the record of the list it concerns.
 * The fields keep the values as they came; the group, discussion and class conversions turn the id
 * into text, the form the store's rows use. Each conversion makes a new record, so changing the
 * result leaves the description alone.
 */
#include "relations/notice/SVMsgDescModel.h"

#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationValues.h"

void SVMsgDescModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  qunId = relations::valueOf(dict, "qunId");
  qunName = relations::valueOf(dict, "qunName");
  qunAvatar = relations::valueOf(dict, "qunAvatar");
  qunType = rt::intValue(rt::valueForKey(dict, "qunType"));
  role = relations::valueOf(dict, "role");
  sex = relations::valueOf(dict, "sex");
  action = rt::intValue(rt::valueForKey(dict, "action"));
  verifyMsg = relations::valueOf(dict, "verifyMsg");
}

rt::Json SVMsgDescModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "qunName", qunName);
  writeField(dict, "verifyMsg", verifyMsg);
  writeField(dict, "qunId", qunId);
  writeField(dict, "role", role);
  writeField(dict, "sex", sex);
  dict["action"] = action;
  writeField(dict, "qunAvatar", qunAvatar);
  dict["qunType"] = qunType;
  return dict;
}

namespace {

// A missing id stays missing, so the record has no key instead of an empty one.
SVField msgDescIdText(const SVField& qunId) { return qunId ? SVField(rt::Json(rt::stringValue(*qunId))) : SVField(); }

}  // namespace

// Any qunType other than 1 gives a discussion, 0 included. Type 105 with qunType 1 gives a group,
// with qunType 2 a discussion; type 403 gives a class whatever qunType says; type 501 gives null,
// so callers must check the result.
std::shared_ptr<SVTableModel> SVMsgDescModel::toModelWithType(int msgType) const {
  if (msgType >= 101 && msgType <= 108) {
    if (qunType == 1) return toGroupModel();
    return toDiscussModel();
  }
  if (msgType >= 401 && msgType <= 406) return toClassModel();
  return nullptr;
}

std::shared_ptr<SVModelGroupInfo> SVMsgDescModel::toGroupModel() const {
  auto group = make<SVModelGroupInfo>();
  group->groupId = msgDescIdText(qunId);
  group->groupName = qunName;
  group->groupAvatar = qunAvatar;
  group->verifyMsg = verifyMsg;
  group->action = action;
  return group;
}

std::shared_ptr<SVModelDiscussInfo> SVMsgDescModel::toDiscussModel() const {
  auto discussion = make<SVModelDiscussInfo>();
  discussion->groupId = msgDescIdText(qunId);
  discussion->groupName = qunName;
  discussion->groupAvatar = qunAvatar;
  discussion->action = action;
  return discussion;
}

std::shared_ptr<SVModelClassInfo> SVMsgDescModel::toClassModel() const {
  auto info = make<SVModelClassInfo>();
  info->classId = msgDescIdText(qunId);
  // The class id is used for both keys, so the record can be found by either one.
  info->groupId = info->classId;
  info->className_ = qunName;
  info->classAvatar = qunAvatar;
  return info;
}

// No user id or name is set, since the description names no person; the caller has to supply them.
std::shared_ptr<SVFriendModel> SVMsgDescModel::toFriendModel() const {
  auto person = make<SVFriendModel>();
  person->verifyMsg = verifyMsg;
  person->action = action;
  person->relationRole = role;
  return person;
}

std::optional<std::string> SVMsgDescModel::verifyMessage() const {
  const std::string text = relations::textOf(verifyMsg);
  if (text.empty()) return std::nullopt;
  return text;
}
