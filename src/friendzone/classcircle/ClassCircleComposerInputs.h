#pragma once

// ClassCircleComposerInputs: what an opener hands to the class-circle post
// composer ("SVCZSendMsgViewController"), made by its typed name (kScreen,
// through ui::makeScreen): text to prefill, a post to forward (the composer
// then takes text only), and no "同时发送到朋友圈" choice when
// hiddenBtnSelect. Main thread only.

#include <memory>
#include <string>

#include "friendzone/classcircle/SVCZTalkModel.h"
#include "platform/ui/controllers/ScreenName.h"

class ClassCircleComposerInputs {
 public:
  static inline const ui::ScreenName<ClassCircleComposerInputs> kScreen{"SVCZSendMsgViewController"};
  virtual ~ClassCircleComposerInputs() = default;

  std::string text;
  std::shared_ptr<SVCZTalkModel> forwardModel;
  bool hiddenBtnSelect = false;
};
