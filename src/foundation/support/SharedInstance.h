#pragma once

// The one pattern of the process-wide single instances of this area: made on
// first use under a lock, kept until free() or a reset (rt::Singletons), after
// which the next use makes a new one. Thread-safe.

#include <memory>
#include <mutex>

#include "platform/runtime/core/Singletons.h"

template <typename T>
class SharedInstance {
 public:
  // The instance, made with `make` when there is none.
  template <typename Make>
  static std::shared_ptr<T> get(Make&& make) {
    std::lock_guard<std::mutex> guard(mutex());
    if (!slot()) {
      slot() = make();
      rt::Singletons::registerReset([] { free(); });
    }
    return slot();
  }
  static std::shared_ptr<T> get() {
    return get([] { return std::make_shared<T>(); });
  }
  // The instance when there is one, without making it.
  static std::shared_ptr<T> existing() {
    std::lock_guard<std::mutex> guard(mutex());
    return slot();
  }
  static void free() {
    std::shared_ptr<T> old;
    {
      std::lock_guard<std::mutex> guard(mutex());
      old.swap(slot());
    }
    // Released outside the lock: its destructor may reach other singletons.
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<T>& slot() {
    static std::shared_ptr<T> instance;
    return instance;
  }
};
