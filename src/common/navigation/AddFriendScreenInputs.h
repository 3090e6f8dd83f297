#pragma once

// AddFriendScreenInputs: the add-friend menu ("SVURAddFriendVC": the account
// lookup and the ways to find classmates, phone contacts, accounts and
// groups), as screens of every area open it through ui::makeScreen. It
// needs nothing from its opener. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class AddFriendScreenInputs {
 public:
  static inline const ui::ScreenName<AddFriendScreenInputs> kAddFriend{"SVURAddFriendVC"};
  virtual ~AddFriendScreenInputs() = default;
};
