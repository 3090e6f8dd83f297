/*
 * Builds bar items and carries out their taps. Each create() form makes an empty item and passes
 * its arguments to the matching init method, which fills in the fields. Setters here store their
 * value and call changed(), so a bar that has installed a handler can rebuild its views. tap()
 * then routes a touch either to the custom view or to the stored action.
 */
#include "platform/ui/controllers/BarButtonItem.h"

#include "platform/ui/views/Control.h"

namespace ui {

namespace {

const char* systemTitle(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Undo: return "Undo";
    case BarButtonSystemItem::Redo: return "Redo";
    case BarButtonSystemItem::Add: return "+";
    default: return "";
  }
}

}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::create() { return std::make_shared<BarButtonItem>(); }

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::string& title,
                                                     BarButtonItemStyle style, Action action) {
  auto item = create();
  item->initWithTitle(title, style, std::move(action));
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::shared_ptr<Image>& image,
                                                     BarButtonItemStyle style, Action action) {
  auto item = create();
  item->initWithImage(image, style, std::move(action));
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(BarButtonSystemItem systemItem, Action action) {
  auto item = create();
  item->initWithBarButtonSystemItem(systemItem, std::move(action));
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::shared_ptr<View>& customView) {
  auto item = create();
  item->initWithCustomView(customView);
  return item;
}

void BarButtonItem::initWithTitle(const std::string& title, BarButtonItemStyle style,
                                  Action action) {
  // setTitle() announces the change before style_ and action_ are stored. Coming from create(),
  // the item has no handler yet, so no bar sees it half set.
  setTitle(title);
  style_ = style;
  action_ = std::move(action);
}

void BarButtonItem::initWithImage(const std::shared_ptr<Image>& image, BarButtonItemStyle style,
                                  Action action) {
  setImage(image);
  style_ = style;
  action_ = std::move(action);
}

void BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem systemItem, Action action) {
  systemItem_ = systemItem;
  setTitle(systemTitle(systemItem));
  // The style decides the font in BarButtonItemViews: a Done item gets the bold one, while Save,
  // say, becomes Bordered and gets the regular one.
  style_ = systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done
                                                   : BarButtonItemStyle::Bordered;
  action_ = std::move(action);
}

void BarButtonItem::initWithCustomView(const std::shared_ptr<View>& customView) {
  customView_ = customView;
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
  style_ = style;
  changed();
}

bool BarButtonItem::isSpace() const {
  // An unset systemItem_ equals neither value, so title, image and custom-view items are not
  // spaces.
  return systemItem_ == BarButtonSystemItem::FlexibleSpace ||
         systemItem_ == BarButtonSystemItem::FixedSpace;
}

void BarButtonItem::setWidth(double width) {
  width_ = width;
  changed();
}

void BarButtonItem::setCustomView(const std::shared_ptr<View>& view) {
  customView_ = view;
  changed();
}

void BarButtonItem::setTintColor(const Color& color) {
  tintColor_ = color;
  changed();
}

bool BarButtonItem::tap() {
  if (!isEnabled() || isSpace()) return false;
  // Keeps the item alive if the action drops the last reference to it.
  auto guard = shared_from_this();
  // A custom view takes precedence over action_, which is not run even if set. A view that is not
  // a Control answers false.
  if (customView_) {
    auto control = std::dynamic_pointer_cast<Control>(customView_);
    return control && control->tap();
  }
  if (!action_) return false;
  // Run from a copy, since the action may call setAction() on its sender and so destroy the
  // callable while it is executing.
  auto action = action_;
  action(*this);
  return true;
}

}  // namespace ui
