/*
 * Shows bar button items as a row of views, kept in itemViews_ at the same indexes as items_. A
 * new item list, a change in an item or a change of appearance leads to rebuild(), which remakes
 * the views and lays them out at once.
 */
#include "platform/ui/controllers/Toolbar.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/BarButtonItemViews.h"
#include "platform/ui/views/Screen.h"

namespace ui {

void Toolbar::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame.isEmpty() ? RectMake(0, 0, Screen::mainScreen().bounds().width(), kHeight)
                                      : frame);
  setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
  setHairlineOnTop(true);
}

void Toolbar::setItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool) {
  // Old handlers go before new ones are set; the other way round, an item present in both lists
  // would lose its handler.
  for (const auto& old : items_) old->setChangeHandler({});
  items_ = items;
  std::weak_ptr<Object> weak = weak_from_this();
  for (const auto& item : items_)
    item->setChangeHandler([weak] {
      if (auto bar = std::static_pointer_cast<Toolbar>(weak.lock())) bar->rebuild();
    });
  rebuild();
}

std::shared_ptr<View> Toolbar::viewForItem(const std::shared_ptr<BarButtonItem>& item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == item) return itemViews_[i];
  return nullptr;
}

void Toolbar::rebuild() {
  for (const auto& v : itemViews_)
    if (v && v->superview().get() == this) v->removeFromSuperview();
  itemViews_.clear();
  for (const auto& item : items_) {
    auto v = BarButtonItemViews::viewForItem(item, tintColor());
    if (v) addSubview(v);
    // Null is stored too, to keep the indexes in line with items_.
    itemViews_.push_back(v);
  }
  setNeedsLayout();
  layoutIfNeeded();
}

Size Toolbar::sizeThatFits(Size) const { return {bounds().width(), kHeight}; }

void Toolbar::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  double fixed = 0;
  int flexible = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) ++flexible;
    else if (itemViews_[i]) fixed += itemViews_[i]->frame().width();
    else fixed += items_[i]->width();
    if (i + 1 < items_.size()) fixed += kItemSpacing;
  }
  // With width 320 and a 50-point button, a flexible space and a 60-point button, fixed is 50 + 8
  // + 8 + 60 = 126 and spare is 320 - 32 - 126 = 162. The buttons land at x 16 and 244, the last
  // ending 16 short of the edge. When items need more than the width, spare is 0 and they run past
  // the right edge.
  const double spare = std::max(0.0, b.width() - 2 * kEdgeMargin - fixed);
  double x = kEdgeMargin;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      // flexible is at least 1 here, since the first pass counted this same item.
      x += spare / flexible;
    } else if (const auto& v = itemViews_[i]) {
      const Size s = v->frame().size;
      v->setFrame(RectMake(x, (b.height() - s.height) / 2, s.width, s.height));
      x += s.width;
    } else {
      x += items_[i]->width();
    }
    x += kItemSpacing;
  }
}

}  // namespace ui
