#pragma once

// BroadcastPageInputs: what the broadcast and homework-notice bubbles hand to
// the page that shows one in full ("SVMoveBrowContenntViewController", made
// by class name through rt::ClassRegistry): what it shows (0 a broadcast, 1 a
// homework notice without an address) and the message. The opener also sets
// the page's title (a notice's title). Main thread only.

#include <memory>

#include "chat/store/MessageData.h"
#include "platform/ui/controllers/ScreenName.h"

class BroadcastPageInputs {
 public:
  static constexpr const char* kClassName = "SVMoveBrowContenntViewController";
  static inline const ui::ScreenName<BroadcastPageInputs> kScreen{kClassName};

  virtual ~BroadcastPageInputs() = default;

  int contenttype = 0;
  std::shared_ptr<MessageData> messageModel;
};
