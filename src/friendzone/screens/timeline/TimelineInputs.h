#pragma once

// TimelineInputs: the inputs of the friend-zone timeline
// ("SVFZMainViewController"), opened by its typed name (kScreen, through
// ui::makeScreen) from the discover tab. It takes nothing: the timeline shows
// the signed-in user's friend zone. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class TimelineInputs {
 public:
  static inline const ui::ScreenName<TimelineInputs> kScreen{"SVFZMainViewController"};
  virtual ~TimelineInputs() = default;
};
