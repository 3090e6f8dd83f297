#pragma once

// Delayed calls on rt::Clock. performAfterDelay() ties a call to a target
// object: it does nothing when the target has died by then, and
// cancelPreviousPerformRequests() drops every call still pending for a target
// (or only those given the same selector name). afterDelay() is the plain form
// without a target. The target is named by the address of the object its
// weak_ptr points to; cancel with that same address. Thread-safe; the calls run
// on the given queue (the main queue by default). Pending calls are forgotten
// when the singletons are reset.

#include <memory>
#include <string>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace rt {

void performAfterDelay(std::weak_ptr<void> target, Clock::Duration delay, Queue::Work work,
                       std::shared_ptr<Queue> queue = mainQueue());
// The same, named by `selector` so that it can be cancelled on its own.
void performAfterDelay(std::weak_ptr<void> target, std::string selector, Clock::Duration delay,
                       Queue::Work work, std::shared_ptr<Queue> queue = mainQueue());

void cancelPreviousPerformRequests(const void* target);
void cancelPreviousPerformRequests(const void* target, const std::string& selector);

void afterDelay(Clock::Duration delay, std::shared_ptr<Queue> queue, Queue::Work work);

}  // namespace rt
