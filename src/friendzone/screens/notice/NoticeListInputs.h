#pragma once

// NoticeListInputs: the inputs of the friend zone's notice list
// ("SVFZNewMsgNotifyViewController"), opened by its typed name (kScreen,
// through ui::makeScreen). It takes nothing: the list shows the signed-in
// user's notices. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class NoticeListInputs {
 public:
  static inline const ui::ScreenName<NoticeListInputs> kScreen{"SVFZNewMsgNotifyViewController"};
  virtual ~NoticeListInputs() = default;
};
