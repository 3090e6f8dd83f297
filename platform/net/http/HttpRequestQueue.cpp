/*
 * Keeps requests in a waiting list and a running list and moves them from the first to the second
 * while there is room. startWaiting() does the moving, and adding a request, resuming, changing
 * the limit or the end of a request leads to it. A request reports back through the hooks that
 * addOperation() gives it; requestEnded() then takes it off its list, tells the delegate and may
 * cancel the rest. The lists have no lock, so calls belong on the main queue.
 */
#include "platform/net/http/HttpRequestQueue.h"

#include <algorithm>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"

namespace net {

std::shared_ptr<HttpRequestQueue> HttpRequestQueue::create() { return std::make_shared<HttpRequestQueue>(Key{}); }

HttpRequestQueue::~HttpRequestQueue() { cancelAll(true); }

void HttpRequestQueue::addOperation(std::shared_ptr<HttpRequest> request) {
  rt::mainQueue()->assertCurrent("HttpRequestQueue::addOperation");
  if (!request || request->state_ != HttpRequest::State::Idle) {
    rt::Log::warn("HTTP request queue: only a request that has not started can be added");
    return;
  }
  // The hooks hold the queue weakly: it owns its requests, so strong hooks would make a cycle.
  request->markWaiting({rt::weakCallback(weak_from_this(), &HttpRequestQueue::requestStarted),
                        rt::weakCallback(weak_from_this(), &HttpRequestQueue::requestEnded)});
  waiting_.push_back(std::move(request));
  startWaiting();
}

void HttpRequestQueue::setSuspended(bool suspended) {
  suspended_ = suspended;
  startWaiting();
}

void HttpRequestQueue::setMaxConcurrentOperationCount(int count) {
  maxConcurrent_ = count;
  startWaiting();
}

std::vector<std::shared_ptr<HttpRequest>> HttpRequestQueue::operations() const {
  std::vector<std::shared_ptr<HttpRequest>> all(waiting_.begin(), waiting_.end());
  all.insert(all.end(), running_.begin(), running_.end());
  return all;
}

void HttpRequestQueue::startWaiting() {
  if (suspended_) return;
  const auto hasRoom = [&] { return maxConcurrent_ <= 0 || static_cast<int>(running_.size()) < maxConcurrent_; };
  for (auto it = waiting_.begin(); it != waiting_.end() && hasRoom();) {
    // A request cancelled while waiting stays listed until its failure has been reported.
    if ((*it)->isFinished()) {
      ++it;
      continue;
    }
    auto request = *it;
    it = waiting_.erase(it);
    // Listed as running before it starts, so hasRoom() counts it: with a limit of 4 and six
    // waiting, four start and two stay.
    running_.push_back(request);
    request->start();
  }
}

void HttpRequestQueue::requestStarted(HttpRequest& request) {
  if (auto delegate = delegate_.lock()) delegate->requestStarted(*this, request);
}

void HttpRequestQueue::requestEnded(HttpRequest& request) {
  auto self = shared_from_this();  // the delegate may drop the queue's last other owner
  auto keep = request.shared_from_this();
  const auto same = [&](const std::shared_ptr<HttpRequest>& r) { return r.get() == &request; };
  const auto inRunning = std::find_if(running_.begin(), running_.end(), same);
  const auto inWaiting = std::find_if(waiting_.begin(), waiting_.end(), same);
  if (inRunning != running_.end()) {
    running_.erase(inRunning);
  } else if (inWaiting != waiting_.end()) {
    waiting_.erase(inWaiting);
  } else {
    return;  // dropped by reset()
  }

  const bool failed = !request.error().ok();
  if (auto delegate = delegate_.lock()) {
    if (failed) {
      delegate->requestFailed(*this, request);
    } else {
      delegate->requestFinished(*this, request);
    }
  }
  // If one of ten requests fails, the other nine are cancelled, and each comes back here with its
  // own failure.
  if (failed && cancelOnFailure_) cancelAll(false);
  startWaiting();
  // Checked after the delegate's call and startWaiting(): a request the delegate has just added
  // keeps the count above 0 and puts queueFinished off.
  if (requestsCount() == 0) {
    if (auto delegate = delegate_.lock()) delegate->queueFinished(*this);
  }
}

void HttpRequestQueue::cancelAllOperations() {
  rt::mainQueue()->assertCurrent("HttpRequestQueue::cancelAllOperations");
  cancelAll(false);
}

void HttpRequestQueue::reset() {
  rt::mainQueue()->assertCurrent("HttpRequestQueue::reset");
  delegate_.reset();
  cancelAll(true);
  maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
  cancelOnFailure_ = true;
  suspended_ = true;
}

void HttpRequestQueue::cancelAll(bool quietly) {
  auto all = operations();
  if (quietly) {
    // With the lists emptied first, an end reported later finds no entry in requestEnded() and
    // stops there. The copy in `all` keeps the requests alive for the loop.
    waiting_.clear();
    running_.clear();
  }
  for (auto& request : all) {
    if (quietly) {
      request->clearDelegatesAndCancel();
    } else {
      request->cancel();
    }
  }
}

}  // namespace net
