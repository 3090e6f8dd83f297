#pragma once

// VerifyScreenInputs: what a screen of another area hands to the
// verification request screen ("SVURVerifyViewController"), made by its typed
// name (kScreen, through ui::makeScreen): the kind of request (0 join a
// class, 1 bind a family member, 2 add a friend, 3 join a group) and the
// target's record (a person's needs "userId"). Without a delegate the screen
// sends the request itself and shows the outcome. Main thread only.

#include <memory>

#include "platform/ui/controllers/ScreenName.h"

class SVModel;

class VerifyScreenInputs {
 public:
  static constexpr const char* kClassName = "SVURVerifyViewController";
  static inline const ui::ScreenName<VerifyScreenInputs> kScreen{kClassName};
  static constexpr int kAddFriend = 2;
  virtual ~VerifyScreenInputs() = default;

  virtual void setAddRelationType(int kind) = 0;
  virtual void setSourceInfo(std::shared_ptr<SVModel> info) = 0;
};
