#pragma once

// Named notifications within the process. Observers register a block for a
// name (empty: every name) and a sending object (null: any object), keyed by an
// observer address that removeObserver() takes back. Posting delivers
// synchronously on the posting thread, to the matching observers in order of
// registration; an observer removed meanwhile (even by an earlier observer's
// block) is not called, one added meanwhile hears only later posts. Observers
// must remove themselves before they die. Thread-safe; blocks run without a
// lock held, so they may post, add and remove.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace rt {

struct Notification {
  std::string name;
  std::shared_ptr<Object> object;
  Json userInfo;
};

class NotificationCenter {
 public:
  using Block = std::function<void(const Notification&)>;

  // The process-wide centre; a reset removes every observer.
  static NotificationCenter& defaultCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  void addObserver(const void* observer, const std::string& name, const Object* object, Block block);
  // Removes every registration of the observer.
  void removeObserver(const void* observer);
  // Removes the observer's registrations for `name` (empty: any name) and
  // `object` (null: any object).
  void removeObserver(const void* observer, const std::string& name, const Object* object = nullptr);

  void postNotificationName(const std::string& name, std::shared_ptr<Object> object = nullptr,
                            Json userInfo = nullptr);
  void postNotification(const Notification& notification);

 private:
  struct Registration {
    const void* observer;
    std::string name;
    const Object* object;
    Block block;
    std::atomic<bool> removed{false};
  };

  void removeMatching(const void* observer, const std::string& name, const Object* object);
  void removeAll();

  mutable std::mutex mutex_;  // guards registrations_
  std::vector<std::shared_ptr<Registration>> registrations_;
};

// Posts on the default centre from the main queue, later; returns at once.
void postNotificationOnMainQueue(std::string name, std::shared_ptr<Object> object = nullptr,
                                 Json userInfo = nullptr);
void postNotificationOnMainQueue(Notification notification);

}  // namespace rt
