#pragma once

// SVCSPostRequestDelegate: the receiver of an SVKECSPostRequest's outcome,
// on the main thread; held weakly.

#include <string>

#include "platform/runtime/core/Status.h"

class SVCSPostRequestDelegate {
 public:
  virtual ~SVCSPostRequestDelegate() = default;
  // The reply body, whatever the HTTP status.
  virtual void postRequestFinishSelectorWithData(const std::string& data) = 0;
  // A connection error.
  virtual void postRequestFailedWithError(const rt::Status& error) = 0;
};
