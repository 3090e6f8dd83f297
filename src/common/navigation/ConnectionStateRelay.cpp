/*
 * Forwards each link-status notification to one navigation item for as long as the relay lives.
 * The constructor registers the relay as observer and the destructor removes it under the same
 * pointer.
 */
#include "common/navigation/ConnectionStateRelay.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationItem.h"

ConnectionStateRelay::ConnectionStateRelay(const std::shared_ptr<ui::NavigationItem>& item) {
  // The block captures this weak pointer and not the relay, so a notification that outlives the
  // item ends at the null test.
  std::weak_ptr<ui::NavigationItem> weak = item;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, kLinkStatusNotification, nullptr, [weak](const rt::Notification& note) {
        auto target = weak.lock();
        if (!target) return;
        const rt::Json& status = rt::valueForKey(note.userInfo, "status");
        CustomBarButtonItem::setBarConnectLoadingStatus(target, status,
                                                        rt::stringValue(rt::valueForKey(note.userInfo, "title")));
      });
}

ConnectionStateRelay::~ConnectionStateRelay() { rt::NotificationCenter::defaultCenter().removeObserver(this); }
