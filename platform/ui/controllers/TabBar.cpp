/*
 * Turns a list of tab bar items into a row of buttons and keeps them in step with the items.
 * setItems() filters the list, installs change handlers and calls rebuild(), which creates the
 * views; refresh() copies one item's state into its views, and layoutSubviews() places them.
 * items_, parts_ and itemViews_ run parallel after a rebuild, so one index serves all three.
 * Touches and direct calls both go through tapItemAtIndex(), which consults the delegate, whereas
 * setSelectedItem() changes the selection without telling it.
 */
#include "platform/ui/controllers/TabBar.h"

#include <algorithm>

#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace ui {

namespace {
constexpr double kImageTop = 4;
constexpr double kTitleBottom = 4;
constexpr double kBadgeHeight = 18;
const Color kUnselected = Color::rgb255(146, 146, 146);
}  // namespace

void TabBar::initWithFrame(const Rect& frame) {
  // An empty frame is replaced by one of screen width and standard height.
  View::initWithFrame(frame.isEmpty() ? RectMake(0, 0, Screen::mainScreen().bounds().width(), kHeight)
                                      : frame);
  setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
  setHairlineOnTop(true);
}

// The selected title takes its colour from tintColor(), so titles have to be refreshed when the
// appearance changes.
void TabBar::appearanceDidChange() {
  for (std::size_t i = 0; i < parts_.size(); ++i) refresh(i);
}

void TabBar::setItems(const std::vector<std::shared_ptr<TabBarItem>>& items, bool) {
  // Old handlers carry old indices. An item dropped from the list must stop refreshing a button
  // that now belongs to another item.
  for (const auto& old : items_) old->setChangeHandler({});
  items_.clear();
  // Null entries are dropped, so indices count only the kept items: {A, null, B} puts B at index
  // 1.
  for (const auto& item : items)
    if (item) items_.push_back(item);
  // A selection that is no longer listed is cleared, and no other item is chosen in its place.
  if (std::find(items_.begin(), items_.end(), selectedItem_) == items_.end()) selectedItem_.reset();
  std::weak_ptr<Object> weak = weak_from_this();
  for (std::size_t i = 0; i < items_.size(); ++i)
    items_[i]->setChangeHandler([weak, i] {
      auto bar = std::static_pointer_cast<TabBar>(weak.lock());
      if (bar && i < bar->parts_.size()) bar->refresh(i);
    });
  rebuild();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
  // An item that is not in the bar leaves the selection as it is, while null clears it.
  if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) return;
  selectedItem_ = item;
  // Refreshing all parts updates both the item that lost the selection and the one that gained it.
  for (std::size_t i = 0; i < parts_.size(); ++i) refresh(i);
}

std::shared_ptr<Label> TabBar::badgeLabelForItemAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(parts_.size())) return nullptr;
  const auto& badge = parts_[index].badge;
  // The label exists for each item; a hidden one is reported as no badge.
  return badge->isHidden() ? nullptr : badge;
}

std::shared_ptr<Label> TabBar::titleLabelForItemAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(parts_.size())) return nullptr;
  return parts_[index].title;
}

bool TabBar::tapItemAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  auto item = items_[index];
  if (!item->isEnabled()) return false;
  // Keeps the bar alive in case a delegate call releases its last other reference. The item is
  // held by its own shared pointer for the same stretch.
  auto guard = shared_from_this();
  auto d = delegate();
  if (d && !d->shouldSelectItem(*this, item)) return false;
  setSelectedItem(item);
  if (d) d->didSelectItem(*this, item);
  return true;
}

void TabBar::rebuild() {
  // The buttons must leave the view tree before parts_ is cleared, or the old ones would stay on
  // screen under the new.
  for (auto& p : parts_) p.button->removeFromSuperview();
  parts_.clear();
  itemViews_.clear();
  std::weak_ptr<Object> weak = weak_from_this();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    ItemParts p;
    auto button = View::make<Control>();
    // The action finds its item by position, which stays valid because setItems() replaces the
    // buttons along with the list.
    button->addTarget(this, [weak, i](Control&) {
      if (auto bar = std::static_pointer_cast<TabBar>(weak.lock())) bar->tapItemAtIndex(static_cast<int>(i));
    }, ControlEventTouchUpInside);
    p.button = button;
    p.image = View::make<ImageView>();
    p.title = Label::create();
    p.title->setFont(Font::systemFont(10));
    p.title->setTextAlignment(TextAlignment::Center);
    p.title->setBackgroundColor(Color::clear());
    p.badge = Label::create();
    p.badge->setFont(Font::boldSystemFont(13));
    p.badge->setTextColor(Color::whiteColor());
    p.badge->setTextAlignment(TextAlignment::Center);
    p.badge->setBackgroundColor(Color::rgb255(255, 59, 48));
    // Half the height, 9 points, gives round ends, and a badge at its minimum width of 18 becomes
    // a circle.
    p.badge->layer().setCornerRadius(kBadgeHeight / 2);
    p.badge->setClipsToBounds(true);
    for (const auto& part : {std::static_pointer_cast<View>(p.image), std::static_pointer_cast<View>(p.title),
                             std::static_pointer_cast<View>(p.badge)}) {
      // Keeps the image and labels from taking touches meant for the button beneath them.
      part->setUserInteractionEnabled(false);
      button->addSubview(part);
    }
    addSubview(button);
    itemViews_.push_back(button);
    parts_.push_back(std::move(p));
    // Has to follow the push_back, since refresh() looks the part up by index.
    refresh(i);
  }
  setNeedsLayout();
  layoutIfNeeded();
}

// The index must be valid in both items_ and parts_; it is not checked here.
void TabBar::refresh(std::size_t index) {
  const auto& item = items_[index];
  auto& p = parts_[index];
  const bool selected = item == selectedItem_;
  p.image->setImage(selected ? item->selectedImage() : item->image());
  p.title->setText(item->title());
  p.title->setTextColor(selected ? tintColor() : kUnselected);
  // An empty badge value hides the label instead of showing an empty red circle.
  p.badge->setHidden(item->badgeValue().empty());
  p.badge->setText(item->badgeValue());
  setNeedsLayout();
  layoutIfNeeded();
}

// Ignores the offered size: the bar keeps its present width and asks for the standard height.
Size TabBar::sizeThatFits(Size) const { return {bounds().width(), kHeight}; }

void TabBar::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  // Without parts there is nothing to place, and the width below would be divided by zero.
  if (parts_.empty()) return;
  // A bar 320 wide with 4 items gives buttons of 80 at x 0, 80, 160 and 240, each with its badge
  // starting at 46 within the button.
  const double width = b.width() / parts_.size();
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    auto& p = parts_[i];
    p.button->setFrame(RectMake(width * i, 0, width, b.height()));
    // Without an image the size is zero, so the image view gets an empty frame.
    const Size image = p.image->image() ? p.image->image()->size() : Size{};
    p.image->setFrame(RectMake((width - image.width) / 2, kImageTop, image.width, image.height));
    const double line = p.title->font().lineHeight();
    // Measured up from the bottom: with a height of 49 and a line height of 12, the title starts
    // at 33.
    p.title->setFrame(RectMake(0, b.height() - kTitleBottom - line, width, line));
    // Text 5 wide would give 15 and is raised to 18; text 20 wide gives 30.
    const double badgeWidth =
        std::max(kBadgeHeight, TextMetrics::sizeOfText(p.badge->text(), p.badge->font()).width + 10);
    p.badge->setFrame(RectMake(width / 2 + 6, 2, badgeWidth, kBadgeHeight));
  }
}

}  // namespace ui
