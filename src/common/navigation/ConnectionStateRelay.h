#pragma once

// ConnectionStateRelay: shows the IM connection state in a screen's
// navigation bar. It observes "tcpLinkStatus" (user info {"status", "title"},
// posted by the IM session) and passes each state to
// CustomBarButtonItem::setBarConnectLoadingStatus on the screen's navigation
// item, so the study desk, the recent list and the contacts list show it at
// the left of their bar.
//
// Owned by its screen (one per screen); holds the screen's navigation item
// weakly and stops observing when destroyed. Notifications may come on any
// thread; the placing happens on the main queue.

#include <memory>

namespace ui {
class NavigationItem;
}

class ConnectionStateRelay {
 public:
  static constexpr const char* kLinkStatusNotification = "tcpLinkStatus";

  explicit ConnectionStateRelay(const std::shared_ptr<ui::NavigationItem>& item);
  ~ConnectionStateRelay();
  ConnectionStateRelay(const ConnectionStateRelay&) = delete;
  ConnectionStateRelay& operator=(const ConnectionStateRelay&) = delete;
};
