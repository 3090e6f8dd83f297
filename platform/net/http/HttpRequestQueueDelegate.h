#pragma once

// What an HttpRequestQueue tells its delegate, on the main queue, after the
// request's own delegate and blocks have heard the same. Held weakly.

namespace net {

class HttpRequest;
class HttpRequestQueue;

class HttpRequestQueueDelegate {
 public:
  virtual ~HttpRequestQueueDelegate() = default;
  virtual void requestStarted(HttpRequestQueue& /*queue*/, HttpRequest& /*request*/) {}
  virtual void requestFinished(HttpRequestQueue& /*queue*/, HttpRequest& /*request*/) {}
  virtual void requestFailed(HttpRequestQueue& /*queue*/, HttpRequest& /*request*/) {}
  // The last request of the queue has ended (and been reported).
  virtual void queueFinished(HttpRequestQueue& /*queue*/) {}
};

}  // namespace net
