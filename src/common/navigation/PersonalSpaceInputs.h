#pragma once

// PersonalSpaceInputs: what a screen hands to a user's personal space
// ("SVMSMeInfoViewController"), which it makes by class name through
// rt::ClassRegistry so that it need not depend on the me screens. The class
// registered under that name derives from ui::ViewController and from this;
// the opener sets `userID` (the user's id as text) before the push. Main
// thread only.

#include <string>

class PersonalSpaceInputs {
 public:
  static constexpr const char* kClassName = "SVMSMeInfoViewController";
  virtual ~PersonalSpaceInputs() = default;

  std::string userID;
};
