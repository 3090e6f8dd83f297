#pragma once

// SVFriendListChangeMessage: how the older verification code tells the older
// user list that its sections changed: the change (0 add a person to a
// section, 1 remove one, 2 add or replace a section, 3 remove sections,
// 4 replace the list, 5 keep the friends and family sections and append the
// message's), the user whose list it is, and the sections concerned. The
// object of "SVFriendListChange_Notification". A plain record.

#include "platform/runtime/core/Object.h"
#include "relations/legacy/SVURGroupInfoData.h"

class SVFriendListChangeMessage : public rt::Object {
 public:
  std::string className() const override { return "SVFriendListChangeMessage"; }
  // Changes `list` in place; an absent list stays absent, other types change nothing.
  void updateListOfGroupInfoArray(std::optional<SVURGroupInfoList>& list) const;

  int friendListChangeType = 0;
  int64_t targetUserId = 0;
  SVURGroupInfoList groupInfoArray;
};
