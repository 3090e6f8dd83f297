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
  writeField(dict, "qunId", qunId);
  writeField(dict, "qunName", qunName);
  writeField(dict, "qunAvatar", qunAvatar);
  dict["qunType"] = qunType;
  writeField(dict, "role", role);
  writeField(dict, "sex", sex);
  dict["action"] = action;
  writeField(dict, "verifyMsg", verifyMsg);
  return dict;
}

std::shared_ptr<SVTableModel> SVMsgDescModel::toModelWithType(int msgType) const {
  const SVField id = qunId ? SVField(rt::Json(rt::stringValue(*qunId))) : SVField();
  if (msgType >= 101 && msgType <= 108) {
    if (qunType == 1) {
      auto group = make<SVModelGroupInfo>();
      group->groupId = id;
      group->groupName = qunName;
      group->groupAvatar = qunAvatar;
      group->verifyMsg = verifyMsg;
      group->action = action;
      return group;
    }
    if (qunType == 2) {
      auto discussion = make<SVModelDiscussInfo>();
      discussion->groupId = id;
      discussion->groupName = qunName;
      discussion->groupAvatar = qunAvatar;
      discussion->action = action;
      return discussion;
    }
    return nullptr;
  }
  if (msgType >= 401 && msgType <= 406) {
    auto info = make<SVModelClassInfo>();
    info->classId = id;
    info->groupId = id;
    info->className_ = qunName;
    info->classAvatar = qunAvatar;
    return info;
  }
  return nullptr;
}

std::optional<std::string> SVMsgDescModel::verifyMessage() const {
  const std::string text = relations::textOf(verifyMsg);
  if (text.empty()) return std::nullopt;
  return text;
}
