#pragma once

// SVCSGetRequestASYNCDelegate: the receiver of an SVKECSGetRequest's
// asynchronous results, on the main thread. Held weakly by the helper.

#include <string>

#include "platform/runtime/core/Status.h"

class SVCSGetRequestASYNCDelegate {
 public:
  virtual ~SVCSGetRequestASYNCDelegate() = default;

  // The whole body, whatever the HTTP status, with the helper's tag.
  virtual void ResivedData(const std::string& data, int tag) = 0;
  // A connection error (no reply at all).
  virtual void requestWithTag(int tag, const rt::Status& error) { (void)tag, (void)error; }
};
