#pragma once

// ContactPickerInputs: what a screen hands to the contacts picker
// ("SVURContactViewController") that it makes by class name through
// rt::ClassRegistry, so that screens of other areas need not include the
// contacts screens: the picker mode (`type`; 6 chooses receivers) and the
// block that hears the receivers' kind (2: classes, else people) and their
// ids. The contacts screen derives from it. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controllers/ScreenName.h"

class ContactPickerInputs {
 public:
  static constexpr const char* kClassName = "SVURContactViewController";
  static inline const ui::ScreenName<ContactPickerInputs> kScreen{kClassName};
  static constexpr int kChooseReceivers = 6;
  using ResendBlock = std::function<void(int kind, const std::vector<std::string>& ids)>;
  virtual ~ContactPickerInputs() = default;

  int type = 0;
  ResendBlock resendBlock;
};
