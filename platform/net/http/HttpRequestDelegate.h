#pragma once

// The delegate of an HttpRequest: every call comes on the main queue, and a
// started request hears exactly one of requestFinished (a reply arrived, any
// HTTP status) and requestFailed (see HttpError.h). Held weakly by the request.

namespace net {

class HttpRequest;

class HttpRequestDelegate {
 public:
  virtual ~HttpRequestDelegate() = default;
  virtual void requestStarted(HttpRequest& /*request*/) {}
  virtual void requestFinished(HttpRequest& /*request*/) {}
  virtual void requestFailed(HttpRequest& /*request*/) {}
};

}  // namespace net
