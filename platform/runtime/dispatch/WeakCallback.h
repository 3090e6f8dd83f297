#pragma once

// weakCallback(): the one way to bind a callback that may outlive its target
// (queued work, timers, delayed calls, network completions). The callable it
// answers holds the target weakly; each call locks it, and calls
// fn(target, args...) only while the target is alive, keeping it alive for the
// length of the call. fn may be a lambda taking T& first or a member function
// pointer of T. Answers nothing (the result of fn is dropped).
//
//   timer = rt::Timer::create(rt::seconds(20), true, queue_,
//                             rt::weakCallback(weak_from_this(), &SVStream::keepAlive));

#include <functional>
#include <memory>
#include <utility>

namespace rt {

template <typename T, typename F>
auto weakCallback(std::weak_ptr<T> target, F fn) {
  return [target = std::move(target), fn = std::move(fn)](auto&&... args) mutable {
    if (auto alive = target.lock()) static_cast<void>(std::invoke(fn, *alive, std::forward<decltype(args)>(args)...));
  };
}

template <typename T, typename F>
auto weakCallback(const std::shared_ptr<T>& target, F fn) {
  return weakCallback(std::weak_ptr<T>(target), std::move(fn));
}

}  // namespace rt
