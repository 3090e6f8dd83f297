#pragma once

// The editor of one multi-line text ("SVURPersonSignViewController": a group
// description, type 0, or a personal signature, type 1) that screens of
// other areas push by class name: what it shows and where "完成" hands the
// text. Main thread only.

#include <functional>
#include <string>

#include "platform/ui/controllers/ScreenName.h"

class PersonSignInputs {
 public:
  static inline const ui::ScreenName<PersonSignInputs> kScreen{"SVURPersonSignViewController"};
  static constexpr int kTypeGroupDescription = 0;
  static constexpr int kTypePersonalSignature = 1;
  virtual ~PersonSignInputs() = default;

  virtual void setContentText(const std::string& text) = 0;
  virtual void setType(int type) = 0;
  virtual void setCenterTitle(const std::string& title) = 0;
  virtual void setTheRightTitle(const std::string& title) = 0;
  virtual void setMaxLength(int length) = 0;
  virtual void setContentCallback(std::function<void(const std::string&)> callback) = 0;
};
