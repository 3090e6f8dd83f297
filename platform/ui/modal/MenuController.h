#pragma once

// MenuController: the shared edit menu (copy, paste, and the items a screen
// adds). Showing it needs a first responder that can perform at least one of
// its actions: the standard ones ("cut:", "copy:", "paste:", "select:",
// "selectAll:", "delete:") or those of menuItems. The menu then lists those
// actions (standard first, then the items in order) and posts
// "UIMenuControllerWillShowMenuNotification" and
// "UIMenuControllerDidShowMenuNotification"; hiding it posts
// "UIMenuControllerWillHideMenuNotification" and
// "UIMenuControllerDidHideMenuNotification" (object: none). A tap on an entry
// (tapMenuItem) performs its action on the first responder of the chain that
// can perform it, then hides the menu. The menu also hides when the
// responder it was shown for stops being first responder.
//
// While visible, the menu is drawn over the target view's window (or the key
// window) as an EditMenuView pointing at the target rectangle; a touch on one
// of its titles is tapMenuItem.
//
// sharedMenuController() is a process-wide singleton, reset between tests.
// Main thread only; the target view is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

namespace ui {

class Responder;
class View;

inline constexpr const char* UIMenuControllerWillShowMenuNotification =
    "UIMenuControllerWillShowMenuNotification";
inline constexpr const char* UIMenuControllerDidShowMenuNotification =
    "UIMenuControllerDidShowMenuNotification";
inline constexpr const char* UIMenuControllerWillHideMenuNotification =
    "UIMenuControllerWillHideMenuNotification";
inline constexpr const char* UIMenuControllerDidHideMenuNotification =
    "UIMenuControllerDidHideMenuNotification";

// A custom entry: its title and the action (a selector name such as
// "clickMenuItem1:") sent along the responder chain.
struct MenuItem {
  std::string title;
  std::string action;
  bool operator==(const MenuItem&) const = default;
};

enum class MenuControllerArrowDirection { Default = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

class MenuController {
 public:
  static MenuController& sharedMenuController();

  const std::vector<MenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
  void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
  const Rect& targetRect() const { return targetRect_; }
  std::shared_ptr<View> targetView() const { return targetView_.lock(); }
  MenuControllerArrowDirection arrowDirection() const { return arrow_; }
  void setArrowDirection(MenuControllerArrowDirection direction) { arrow_ = direction; }

  bool isMenuVisible() const { return visible_; }
  void setMenuVisible(bool visible) { setMenuVisible(visible, false); }
  void setMenuVisible(bool visible, bool animated);
  // Recomputes the entries of a visible menu.
  void update();
  // The actions the menu offers now, in order (empty while hidden).
  const std::vector<std::string>& visibleActions() const { return shown_; }
  // The title of an entry: the item's title, or the standard name ("Copy").
  std::string titleForAction(const std::string& action) const;

  // A tap on the entry with this title or action; false when the menu does
  // not show such an entry or no responder of the chain performed it.
  bool tapMenuItem(const std::string& titleOrAction);

  // The menu hides when the responder it was shown for stops being first
  // responder (its view left the window, or another took the focus).
  void responderResigned(const Responder& responder);

 private:
  std::vector<std::string> availableActions() const;
  void post(const char* name) const;
  void showView();
  void removeView();

  std::vector<MenuItem> items_;
  Rect targetRect_;
  std::weak_ptr<View> targetView_;
  MenuControllerArrowDirection arrow_ = MenuControllerArrowDirection::Default;
  bool visible_ = false;
  std::vector<std::string> shown_;
  std::weak_ptr<Responder> shownFor_;
  std::shared_ptr<View> view_;
};

}  // namespace ui
