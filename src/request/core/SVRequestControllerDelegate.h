#pragma once

// SVRequestControllerDelegate: how a screen or service hears the answers to
// the requests of its data controller. Every call comes on the main thread;
// for each request that reaches the controller the delegate hears exactly one
// of finishRequestDatas and failedRequestDatas. Held weakly by the
// controller. Every operation is optional: the default bodies do nothing.

#include <memory>
#include <optional>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "request/core/RequestResult.h"

namespace net {
class HttpRequest;
}
class SVRequestConnection;

class SVRequestControllerDelegate {
 public:
  virtual ~SVRequestControllerDelegate() = default;

  // Declared for the start of a request; the request layer never sends it.
  virtual bool startRequestDatas(const std::shared_ptr<net::HttpRequest>& request) {
    (void)request;
    return true;
  }
  // A request succeeded: the decoded model, or the raw reply dictionary, with
  // the user info given to the sending operation.
  virtual void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                  const RequestResult& result) {
    (void)request, (void)userInfo, (void)result;
  }
  // A request failed. The error's domain is the text to show (for a transport
  // failure, the HTTP client's error); no error for an empty reply body. For
  // the network check the request is null and the user info null.
  virtual void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                  const std::optional<rt::Status>& error) {
    (void)request, (void)userInfo, (void)error;
  }
};
