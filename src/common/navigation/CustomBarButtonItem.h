#pragma once

// CustomBarButtonItem: how screens set their navigation-bar title and
// buttons (the bar-button operations of a navigation item): a back button
// with the previous screen's title, a right text, title or image button, all
// made by NavBarButtonItem, and the IM connection state in the left position
// (SVConlectionStatus).
//
// Static operations on a navigation item. Main thread only; the connection
// state is placed on the next turn of the main queue and holds the item
// weakly.

#include <memory>
#include <optional>
#include <string>

#include "common/navigation/NavBarButtonItem.h"
#include "platform/runtime/core/Json.h"

namespace ui {
class NavigationItem;
class ViewController;
}  // namespace ui

class CustomBarButtonItem {
 public:
  static void setBarTitle(ui::NavigationItem& item, const std::string& title);
  static void setBarLeftTarget(ui::NavigationItem& item, const std::shared_ptr<ui::ViewController>& target,
                               NavBarButtonItem::Action action, const std::optional<std::string>& title);
  static void setBarRightTarget(ui::NavigationItem& item, NavBarButtonItem::Action action, const std::string& title);
  static void setBarRightTilteTarget(ui::NavigationItem& item, NavBarButtonItem::Action action,
                                     const std::string& title);
  static void setBarRightCustomTarget(ui::NavigationItem& item, NavBarButtonItem::Action action,
                                      const std::string& imgNormal, const std::string& imgPush);
  // With a status (null counts as none) and a non-empty status or title: a new
  // SVConlectionStatus at (15, 17), 80 x 12, as the left item, told the
  // status; otherwise the left item is removed.
  static void setBarConnectLoadingStatus(const std::shared_ptr<ui::NavigationItem>& item, const rt::Json& status,
                                         const std::string& title);
};
