#pragma once

// Whether the class-circle composer ("SVCZSendMsgViewController") is
// installed: until it is, the write and forward buttons are shown disabled
// rather than answering a tap with nothing. Main thread only.

#include "platform/runtime/core/Object.h"

inline bool classCircleComposerInstalled() {
  return rt::ClassRegistry::shared().isRegistered("SVCZSendMsgViewController");
}
