#pragma once

// HotTopicsInputs: the hot topics ("SVHTMainViewController"), which the
// discover tab makes by its typed name (kScreen, through ui::makeScreen) and
// pushes; it takes no inputs. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class HotTopicsInputs {
 public:
  static inline const ui::ScreenName<HotTopicsInputs> kScreen{"SVHTMainViewController"};
  virtual ~HotTopicsInputs() = default;
};
