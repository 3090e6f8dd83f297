#pragma once

// ShakeScreenInputs: the shake page ("SVShockViewController"), which the
// discover tab makes by its typed name (kScreen, through ui::makeScreen) and
// pushes with the bottom bar hidden; it takes no inputs. The class
// registered under that name derives from ui::ViewController and from this.
// Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class ShakeScreenInputs {
 public:
  static constexpr const char* kClassName = "SVShockViewController";
  static inline const ui::ScreenName<ShakeScreenInputs> kScreen{kClassName};
  virtual ~ShakeScreenInputs() = default;
};
