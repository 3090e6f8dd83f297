/*
 * Keeps a list of shared registrations and runs the blocks of those that match a posted
 * notification. Posting copies the matching pointers under the mutex and calls the blocks after
 * releasing it, while removal sets a flag that this copy also sees.
 */
#include "platform/runtime/events/NotificationCenter.h"

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {

NotificationCenter& NotificationCenter::defaultCenter() {
  struct Slot {
    NotificationCenter center;
    // Captures the slot's own center, which is declared first and so is built before the hook and
    // destroyed after it.
    ResetHook resetHook{[this] { center.removeAll(); }};
  };
  auto& slot = untilExit<Slot>();
  slot.resetHook.arm();
  return slot.center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, const Object* object,
                                     Block block) {
  if (!block) return;
  auto registration = std::make_shared<Registration>();
  registration->observer = observer;
  registration->name = name;
  registration->object = object;
  registration->block = std::move(block);
  std::lock_guard lock(mutex_);
  registrations_.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const void* observer) { removeMatching(observer, {}, nullptr); }

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const Object* object) {
  removeMatching(observer, name, object);
}

void NotificationCenter::removeMatching(const void* observer, const std::string& name, const Object* object) {
  // Declared before the lock, so destroyed after it: a captured object whose destructor calls
  // removeObserver() would otherwise lock mutex_ twice.
  std::vector<std::shared_ptr<Registration>> removed;  // blocks die outside the lock
  std::lock_guard lock(mutex_);
  std::erase_if(registrations_, [&](std::shared_ptr<Registration>& r) {
    if (r->observer != observer) return false;
    // A registration made with an empty name stays when a specific name is given, since "" differs
    // from "x".
    if (!name.empty() && r->name != name) return false;
    if (object && r->object != object) return false;
    r->removed = true;  // a delivery already under way skips it
    removed.push_back(std::move(r));
    return true;
  });
}

void NotificationCenter::removeAll() {
  std::vector<std::shared_ptr<Registration>> removed;
  std::lock_guard lock(mutex_);
  for (auto& r : registrations_) r->removed = true;
  removed.swap(registrations_);
}

void NotificationCenter::postNotificationName(const std::string& name, std::shared_ptr<Object> object,
                                              Json userInfo) {
  postNotification(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::postNotification(const Notification& notification) {
  std::vector<std::shared_ptr<Registration>> matching;
  {
    std::lock_guard lock(mutex_);
    for (auto& r : registrations_) {
      if (!r->name.empty() && r->name != notification.name) continue;
      if (r->object && r->object != notification.object.get()) continue;
      matching.push_back(r);
    }
  }
  for (auto& r : matching) {
    // The copied pointer keeps a block alive even while it removes itself. Removal doesn't wait
    // for a block already running on another thread.
    if (!r->removed) r->block(notification);
  }
}

void postNotificationOnMainQueue(std::string name, std::shared_ptr<Object> object, Json userInfo) {
  postNotificationOnMainQueue(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

void postNotificationOnMainQueue(Notification notification) {
  // Observers are matched when the queue runs this, so one added after the call but before then is
  // still notified.
  mainQueue()->async([notification = std::move(notification)] {
    NotificationCenter::defaultCenter().postNotification(notification);
  });
}

}  // namespace rt
