#pragma once

// What the transfer classes share. How they judge a reply: only a 2xx status
// is a delivered file (an error page is never taken for the resource or
// counted as an upload); a reply of another status fails its item with an
// error in the domain kHTTPStatusErrorDomain whose code is the status. And
// the shape of their queues: one request at a time, a failure never cancels
// the others. Free functions; the queue one on the main queue.

#include <memory>
#include <string>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/runtime/core/Status.h"

namespace transfer {

inline constexpr const char* kHTTPStatusErrorDomain = "HTTPStatusErrorDomain";

inline bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

// The request's transport error when it failed; otherwise, for a reply of a
// status other than 2xx, an error naming that status; ok for a 2xx reply.
inline rt::Status replyError(const net::HttpRequest& request) {
  if (!request.error().ok()) return request.error();
  const int status = request.responseStatusCode();
  if (isSuccessStatus(status)) return rt::Status::OK();
  return rt::Status::Error(kHTTPStatusErrorDomain, status, "HTTP status " + std::to_string(status));
}

// Makes the queue when there is none, else cancels what it holds without a
// report; then one request at a time, no cancelling on failure, reporting to
// the delegate. The queue stays suspended until go().
inline void resetSequentialQueue(std::shared_ptr<net::HttpRequestQueue>& queue,
                                 std::weak_ptr<net::HttpRequestQueueDelegate> delegate) {
  if (queue) {
    queue->reset();
  } else {
    queue = net::HttpRequestQueue::create();
  }
  queue->setMaxConcurrentOperationCount(1);
  queue->setShouldCancelAllRequestsOnFailure(false);
  queue->setDelegate(std::move(delegate));
}

}  // namespace transfer
