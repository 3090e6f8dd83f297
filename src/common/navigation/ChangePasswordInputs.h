#pragma once

// ChangePasswordInputs: the change-password screen ("SVChangeKeyVC"), made
// by its typed name (kScreen, through ui::makeScreen) so that openers need
// not include the account screens. It takes nothing; the class registered
// under that name derives from ui::ViewController and from this. Main
// thread only.

#include "platform/ui/controllers/ScreenName.h"

class ChangePasswordInputs {
 public:
  static inline const ui::ScreenName<ChangePasswordInputs> kScreen{"SVChangeKeyVC"};
  virtual ~ChangePasswordInputs() = default;
};
