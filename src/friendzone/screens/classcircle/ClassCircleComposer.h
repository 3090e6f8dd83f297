#pragma once

// The class-circle composer ("SVCZSendMsgViewController") as the feed and a
// topic's page open it. Until it is installed, the write and forward buttons
// are shown disabled rather than answering a tap with nothing. Main thread
// only.

#include <memory>
#include <string>

#include "friendzone/classcircle/ClassCircleComposerInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationController.h"

inline bool classCircleComposerInstalled() {
  return rt::ClassRegistry::shared().isRegistered(ClassCircleComposerInputs::kScreen.className());
}

// A new post, starting with `text`.
inline void pushClassCircleComposer(const std::shared_ptr<ui::NavigationController>& navigation,
                                    const std::string& text = {}) {
  if (!navigation) return;
  if (auto composer = ui::makeScreen(ClassCircleComposerInputs::kScreen,
                                     [&](ClassCircleComposerInputs& inputs) { inputs.text = text; }))
    navigation->pushViewController(composer, true);
}

// A forward of exactly `post`, a forward included, as a topic's posts
// forward; the count rises on the server's success.
inline void pushClassCircleForwardOf(const std::shared_ptr<ui::NavigationController>& navigation,
                                     const std::shared_ptr<SVCZTalkModel>& post) {
  if (!navigation || !post) return;
  if (auto composer = ui::makeScreen(ClassCircleComposerInputs::kScreen, [&](ClassCircleComposerInputs& inputs) {
        inputs.forwardModel = post;
        inputs.hiddenBtnSelect = true;
      }))
    navigation->pushViewController(composer, true);
}

// A forward of `post`, or of its source when it is itself a forward, as the
// feed forwards.
inline void pushClassCircleForward(const std::shared_ptr<ui::NavigationController>& navigation,
                                   const std::shared_ptr<SVCZTalkModel>& post) {
  if (!post) return;
  pushClassCircleForwardOf(navigation, post->source() ? post->source() : post);
}
