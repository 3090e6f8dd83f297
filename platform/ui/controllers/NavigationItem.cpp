/*
 * Holds the contents of a navigation bar entry and reports changes through one callback. Setters
 * store their value first and then call changed(), which runs the handler synchronously, so the
 * handler reads the new state. The single-item setters build a list and go through the list
 * setters, so one call gives one notification.
 */
#include "platform/ui/controllers/NavigationItem.h"

#include "platform/ui/controllers/BarButtonItem.h"

namespace ui {

std::shared_ptr<NavigationItem> NavigationItem::create(const std::string& title) {
  auto item = std::make_shared<NavigationItem>();
  item->initWithTitle(title);
  return item;
}

// Writes the field directly, so initialisation notifies nobody.
void NavigationItem::initWithTitle(const std::string& title) { title_ = title; }

void NavigationItem::setTitle(const std::string& title) {
  // An equal title ends here without a notification; the other setters notify even when the value
  // stays the same.
  if (title == title_) return;
  title_ = title;
  changed();
}

void NavigationItem::setTitleView(const std::shared_ptr<View>& view) {
  titleView_ = view;
  changed();
}

void NavigationItem::setPrompt(const std::string& prompt) {
  prompt_ = prompt;
  changed();
}

void NavigationItem::setBackBarButtonItem(const std::shared_ptr<BarButtonItem>& item) {
  backBarButtonItem_ = item;
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBackButton_ = hides;
  changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
  leftItemsSupplementBackButton_ = supplement;
  changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
  return leftItems_.empty() ? nullptr : leftItems_.front();
}

void NavigationItem::setLeftBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated) {
  // A null item becomes an empty list, not a list holding null, so leftBarButtonItem() then
  // returns null.
  setLeftBarButtonItems(item ? Items{item} : Items{}, animated);
}

void NavigationItem::setLeftBarButtonItems(const Items& items, bool) {
  leftItems_ = items;
  changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
  return rightItems_.empty() ? nullptr : rightItems_.front();
}

void NavigationItem::setRightBarButtonItem(const std::shared_ptr<BarButtonItem>& item,
                                           bool animated) {
  setRightBarButtonItems(item ? Items{item} : Items{}, animated);
}

void NavigationItem::setRightBarButtonItems(const Items& items, bool) {
  rightItems_ = items;
  changed();
}

void NavigationItem::changed() {
  // The handler is copied before the call, so it may replace or clear changeHandler_ while it
  // runs.
  if (auto handler = changeHandler_) handler();
}

}  // namespace ui
