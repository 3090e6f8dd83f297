#pragma once

// SVMsgDescModel: the description ("msgDesc") of a relation notice: the
// group, discussion or class concerned ("qunId", "qunName", "qunAvatar",
// "qunType" 1 group or 2 discussion), "role" (a class member's role or a
// family relation code), "sex", "action" and "verifyMsg" (empty counts as
// none). toModelWithType turns it into the record the notice type concerns.
// SVMsgDescModels is its list. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"

class SVMsgDescModel : public SVModel {
 public:
  static std::shared_ptr<SVMsgDescModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVMsgDescModel>(dict);
  }
  std::string className() const override { return "SVMsgDescModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  // Types 101-108: a group (qunType 1) or else a discussion record; 401-406:
  // a class; nothing otherwise.
  std::shared_ptr<SVTableModel> toModelWithType(int msgType) const;
  // groupId = qunId as text (none without qunId), name, avatar, verifyMsg, action.
  std::shared_ptr<SVModelGroupInfo> toGroupModel() const;
  // groupId = qunId as text, name, avatar, action.
  std::shared_ptr<SVModelDiscussInfo> toDiscussModel() const;
  // classId and groupId = qunId as text, name, avatar.
  std::shared_ptr<SVModelClassInfo> toClassModel() const;
  // verifyMsg, action and relationRole = role.
  std::shared_ptr<SVFriendModel> toFriendModel() const;
  // "verifyMsg" when not empty.
  std::optional<std::string> verifyMessage() const;

  SVField qunId;
  SVField qunName;
  SVField qunAvatar;
  int32_t qunType = 0;
  SVField role;
  SVField sex;
  int32_t action = 0;
  SVField verifyMsg;
};

class SVMsgDescModels : public SVModels {
 public:
  std::string className() const override { return "SVMsgDescModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVMsgDescModel>(dict);
  }
};
