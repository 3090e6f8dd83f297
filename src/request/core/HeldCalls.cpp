/*
 * Holds running calls in a set and hands out callers that share one open flag, so a report queued
 * before the manager's end finds the flag false and is skipped, even once this object is gone.
 */
#include "request/core/HeldCalls.h"

#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/HeldCall.h"

HeldCalls::HeldCalls() : open_(std::make_shared<std::atomic<bool>>(true)) {}

HeldCalls::~HeldCalls() {
  cancelAll();
  dropReports();
}

void HeldCalls::Caller::post(std::function<void()> report) const {
  queue->async([open = open, report = std::move(report)] {
    if (open->load()) report();
  });
}

HeldCalls::Caller HeldCalls::callerOf(std::shared_ptr<rt::Queue> fallback) const {
  auto queue = rt::currentQueue();
  if (!queue) queue = fallback ? std::move(fallback) : rt::mainQueue();
  return Caller{std::move(queue), open_};
}

void HeldCalls::keep(const std::shared_ptr<HeldCall>& call) {
  call->ending_ = [this](const std::shared_ptr<HeldCall>& ended) { release(ended); };
  calls_.insert(call);
}

void HeldCalls::release(const std::shared_ptr<HeldCall>& call) {
  // Reached from the call's own controller: the call goes after the reply returns.
  auto node = calls_.extract(call);
  // A call already taken out is passed over, so a second release does nothing.
  if (node.empty()) return;
  rt::mainQueue()->async([held = std::move(node.value())] {});
}

void HeldCalls::cancelAll() {
  for (const auto& call : calls_) {
    // Cleared before cancel(), so a call that ends itself while being cancelled cannot change the
    // set under this loop.
    call->ending_ = nullptr;
    call->cancel();
  }
  calls_.clear();
}

void HeldCalls::dropReports() { open_->store(false); }
