/*
 * Keeps one edit menu in step with the first responder, whose chain decides which actions are
 * offered. setMenuVisible fills shown_ with action names and showView builds a new EditMenuView
 * from them; a touch there comes back through tapMenuItem, which performs the action and hides the
 * menu. Titles are looked up from the action names when needed. visible_ is the logical state and
 * can be true while no view is drawn.
 */
#include "platform/ui/modal/MenuController.h"

#include <utility>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/modal/EditMenuView.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/views/View.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {
namespace {

const std::vector<std::pair<std::string, std::string>>& standardActions() {
  static const std::vector<std::pair<std::string, std::string>> actions = {
      {"cut:", "Cut"},       {"copy:", "Copy"},           {"paste:", "Paste"},
      {"select:", "Select"}, {"selectAll:", "Select All"}, {"delete:", "Delete"},
  };
  return actions;
}

}  // namespace

MenuController& MenuController::sharedMenuController() {
  struct Holder {
    MenuController menu;
    // The reset assigns a new value to the same object, so references already handed out still
    // refer to the shared menu.
    rt::ResetHook hook{[this] { menu = MenuController(); }};
    Holder() {
      Responder::setResignListener([](const Responder& responder) { sharedMenuController().responderResigned(responder); });
    }
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.menu;
}

void MenuController::responderResigned(const Responder& responder) {
  // Compares addresses only; a responder that is already gone locks to null and matches nothing.
  if (visible_ && shownFor_.lock().get() == &responder) setMenuVisible(false);
}

void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
  targetRect_ = rect;
  targetView_ = view;
}

std::vector<std::string> MenuController::availableActions() const {
  std::vector<std::string> out;
  auto first = Responder::currentFirstResponder();
  if (!first) return out;
  // Each action is asked of the whole chain, starting at the first responder, so an ancestor that
  // can perform it is enough to list it.
  for (const auto& [action, title] : standardActions())
    if (first->targetForAction(action, nullptr)) out.push_back(action);
  for (const auto& item : items_)
    if (first->targetForAction(item.action, nullptr)) out.push_back(item.action);
  return out;
}

void MenuController::setMenuVisible(bool visible, bool) {
  if (visible == visible_) {
    // Showing a visible menu again only refreshes its entries and place; no show notifications are
    // posted.
    if (visible) update();
    return;
  }
  if (visible) {
    // Worked out before the first notification, so a menu with nothing to offer posts none and
    // changes no state.
    auto actions = availableActions();
    if (actions.empty()) return;  // nothing to offer: the menu does not appear
    post(UIMenuControllerWillShowMenuNotification);
    shown_ = std::move(actions);
    // Remembered so that responderResigned can tell this responder from others.
    shownFor_ = Responder::currentFirstResponder();
    visible_ = true;
    showView();
    post(UIMenuControllerDidShowMenuNotification);
  } else {
    post(UIMenuControllerWillHideMenuNotification);
    visible_ = false;
    shown_.clear();
    shownFor_.reset();
    removeView();
    post(UIMenuControllerDidHideMenuNotification);
  }
}

void MenuController::update() {
  if (!visible_) return;
  shown_ = availableActions();
  if (shown_.empty()) setMenuVisible(false);
  else showView();
}

std::string MenuController::titleForAction(const std::string& action) const {
  // Custom items come first, so an item with the action "copy:" replaces the standard title "Copy"
  // with its own.
  for (const auto& item : items_)
    if (item.action == action) return item.title;
  for (const auto& [standard, title] : standardActions())
    if (standard == action) return title;
  return {};
}

bool MenuController::tapMenuItem(const std::string& titleOrAction) {
  if (!visible_) return false;
  std::string action;
  for (const auto& shown : shown_) {
    if (shown == titleOrAction || titleForAction(shown) == titleOrAction) {
      action = shown;
      break;
    }
  }
  // action is a copy because hiding the menu below clears shown_.
  if (action.empty()) return false;
  // Looked up again at the tap, since the chain may have changed since the entries were computed.
  auto first = Responder::currentFirstResponder();
  auto target = first ? first->targetForAction(action, nullptr) : nullptr;
  if (target) target->performAction(action, nullptr);
  setMenuVisible(false);
  // An entry whose responder has gone did nothing: not a tap that worked.
  return target != nullptr;
}

void MenuController::showView() {
  // Removing the old view first keeps at most one menu on screen, even when no window is found for
  // a new one.
  removeView();
  auto target = targetView_.lock();
  auto window = Window::windowFor(target);
  if (!window) return;
  std::vector<std::string> titles;
  for (const auto& action : shown_) titles.push_back(titleForAction(action));
  // Without a target view the rectangle is taken as already being in the window's space.
  const Rect rect = target ? target->convertRectToView(targetRect_, window) : targetRect_;
  // The closure keeps its own copy of the actions, so an index always refers to the list this view
  // was built from.
  auto menu = EditMenuView::create(titles, rect, window->bounds(), [actions = shown_](std::size_t index) {
    if (index < actions.size()) sharedMenuController().tapMenuItem(actions[index]);
  });
  view_ = menu;
  window->addModalView(menu);
}

void MenuController::removeView() {
  if (view_) view_->removeFromSuperview();
  view_.reset();
}

void MenuController::post(const char* name) const {
  rt::NotificationCenter::defaultCenter().postNotificationName(name);
}

}  // namespace ui
