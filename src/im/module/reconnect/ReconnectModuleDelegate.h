#pragma once

// The listener protocol of SVReconnectModule; both operations are optional.
// A listener that wants a say in each attempt answers
// respondsToShouldAttemptAutoReconnect() with true.

#include <cstdint>
#include <memory>

#include "im/module/SVCoreModuleDelegate.h"

class SVReconnectModule;

class ReconnectModuleDelegate : public SVCoreModuleDelegate {
 public:
  // Asked on the listener's queue before each attempt; false vetoes it.
  virtual bool svReconnectShouldAttemptAutoReconnect(const std::shared_ptr<SVReconnectModule>& /*sender*/,
                                                     uint32_t /*reachabilityFlags*/) {
    return true;
  }
  virtual bool respondsToShouldAttemptAutoReconnect() const { return false; }
  // The stream dropped without being told to; flags at that moment.
  virtual void svReconnectDidDetectAccidentalDisconnect(const std::shared_ptr<SVReconnectModule>& /*sender*/,
                                                        uint32_t /*reachabilityFlags*/) {}
};
