#pragma once

// PersonalSpaceInputs: what a screen hands to a user's personal space
// ("SVMSMeInfoViewController"), which it makes by its typed name (kScreen,
// through ui::makeScreen) so that it need not depend on the me screens. The class
// registered under that name derives from ui::ViewController and from this;
// the opener sets `userID` (the user's id as text) before the push. Main
// thread only.

#include <string>

#include "platform/ui/controllers/ScreenName.h"

class PersonalSpaceInputs {
 public:
  static constexpr const char* kClassName = "SVMSMeInfoViewController";
  static inline const ui::ScreenName<PersonalSpaceInputs> kScreen{kClassName};
  virtual ~PersonalSpaceInputs() = default;

  std::string userID;
};
