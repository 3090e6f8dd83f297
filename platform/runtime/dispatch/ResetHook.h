#pragma once

// A reset hook for a process-wide singleton that lives for the whole process.
// Singletons::resetAll() forgets every hook once it has run, so the singleton
// calls arm() whenever it is reached; arm() registers the hook again only when
// no reset has run since the last registration. Thread-safe. The ResetHook must
// outlive every resetAll() (it belongs to a leaked singleton).

#include <atomic>
#include <functional>

namespace rt {

class ResetHook {
 public:
  explicit ResetHook(std::function<void()> onReset);
  ResetHook(const ResetHook&) = delete;
  ResetHook& operator=(const ResetHook&) = delete;

  void arm();

 private:
  std::function<void()> onReset_;
  std::atomic<bool> armed_{false};
};

}  // namespace rt
