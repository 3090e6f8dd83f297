#pragma once

// BindPhoneScreenInputs: the screen that binds a mobile number to the signed-in
// account ("SVBindPhoneNumberViewController"), as screens of other areas open
// it through ui::makeScreen. It reads the bound number itself, so an opener
// hands over nothing. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class BindPhoneScreenInputs {
 public:
  static inline const ui::ScreenName<BindPhoneScreenInputs> kBindPhone{"SVBindPhoneNumberViewController"};
  virtual ~BindPhoneScreenInputs() = default;
};
