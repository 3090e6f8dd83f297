#pragma once

// BroadcastComposerInputs: the composer of a mobile broadcast
// ("SVMoveBrowViewController"), made by its typed name through ui::makeScreen
// by screens outside the chat screens (the study desk's "移动广播" entry). It
// takes nothing from its opener: the receivers and photos are chosen on the
// composer itself. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class BroadcastComposerInputs {
 public:
  static inline const ui::ScreenName<BroadcastComposerInputs> kScreen{"SVMoveBrowViewController"};
  virtual ~BroadcastComposerInputs() = default;
};
