#pragma once

// Runs HttpRequests with at most maxConcurrentOperationCount() (4 unless set)
// transferring at once, the rest waiting in the order they were added. A new
// queue is suspended: requests wait until go() (or setSuspended(false)). When
// shouldCancelAllRequestsOnFailure() (on unless set) and a request fails, every
// other request of the queue, waiting or running, is cancelled, and each of
// them is reported as a Cancelled failure. After the last request has ended the
// delegate hears queueFinished.
//
// Bound to the main queue; made by create() and shared. The queue keeps its
// requests alive until they have ended. Dropping the queue cancels what it
// still holds without telling anybody (clearDelegatesAndCancel).

#include <deque>
#include <memory>
#include <vector>

#include "platform/net/http/HttpRequestQueueDelegate.h"

namespace net {

class HttpRequest;

class HttpRequestQueue : public std::enable_shared_from_this<HttpRequestQueue> {
 public:
  static constexpr int kDefaultMaxConcurrentOperationCount = 4;

  static std::shared_ptr<HttpRequestQueue> create();
  ~HttpRequestQueue();
  HttpRequestQueue(const HttpRequestQueue&) = delete;
  HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

  // Takes a request that has not been started; anything else is logged and ignored.
  void addOperation(std::shared_ptr<HttpRequest> request);
  void go() { setSuspended(false); }
  void setSuspended(bool suspended);
  bool isSuspended() const { return suspended_; }
  // Cancels every request of the queue; each is reported as a Cancelled failure.
  void cancelAllOperations();
  // Forgets the delegate, cancels every request without a report and suspends
  // the queue again, with the default settings.
  void reset();

  // Requests waiting or running, not yet reported.
  int requestsCount() const { return static_cast<int>(waiting_.size() + running_.size()); }
  std::vector<std::shared_ptr<HttpRequest>> operations() const;

  int maxConcurrentOperationCount() const { return maxConcurrent_; }
  void setMaxConcurrentOperationCount(int count);
  bool shouldCancelAllRequestsOnFailure() const { return cancelOnFailure_; }
  void setShouldCancelAllRequestsOnFailure(bool on) { cancelOnFailure_ = on; }
  void setDelegate(std::weak_ptr<HttpRequestQueueDelegate> delegate) { delegate_ = std::move(delegate); }

  class Key {
    friend class HttpRequestQueue;
    Key() = default;
  };
  explicit HttpRequestQueue(Key) {}

 private:
  void startWaiting();
  void requestStarted(HttpRequest& request);
  void requestEnded(HttpRequest& request);
  void cancelAll(bool quietly);

  std::weak_ptr<HttpRequestQueueDelegate> delegate_;
  std::deque<std::shared_ptr<HttpRequest>> waiting_;
  std::vector<std::shared_ptr<HttpRequest>> running_;
  int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
  bool cancelOnFailure_ = true;
  bool suspended_ = true;
};

}  // namespace net
