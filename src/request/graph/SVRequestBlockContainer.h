#pragma once

// The two blocks of one request of the block sender (SVRequestHelper): the
// completion, told whether the request succeeded and the reply text, and the
// block called when the request starts. A plain holder; either may be empty.

#include <functional>
#include <string>

#include "platform/runtime/core/Object.h"

class SVRequestBlockContainer : public rt::Object {
 public:
  using CompletionBlock = std::function<void(bool success, const std::string& replyText)>;
  using StartedBlock = std::function<void()>;

  std::string className() const override { return "SVRequestBlockContainer"; }

  CompletionBlock completionBlock;
  StartedBlock startedBlock;
};
