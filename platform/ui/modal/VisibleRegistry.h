#pragma once

// VisibleRegistry<T>: the modal views of one kind (alerts, action sheets)
// that are on screen, oldest first. It keeps them alive while shown, as the
// platform does, and forgets them when the process state is reset. One
// leaked instance per kind; main thread only.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

template <typename T>
class VisibleRegistry {
 public:
  static VisibleRegistry& shared() {
    auto& registry = rt::untilExit<VisibleRegistry>();
    registry.hook_.arm();
    return registry;
  }

  void add(const std::shared_ptr<T>& item) {
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void remove(const T* item) {
    std::erase_if(items_, [&](const auto& i) { return i.get() == item; });
  }
  const std::vector<std::shared_ptr<T>>& items() const { return items_; }

 private:
  friend VisibleRegistry& rt::untilExit<VisibleRegistry>();
  VisibleRegistry() = default;

  std::vector<std::shared_ptr<T>> items_;
  rt::ResetHook hook_{[this] { items_.clear(); }};
};

// Runs `fn` when an appearance or disappearance has finished: at once without
// animation, on the next turn of the main queue with it.
inline void afterTransition(bool animated, std::function<void()> fn) {
  if (animated) rt::mainQueue()->async(std::move(fn));
  else fn();
}

}  // namespace ui
