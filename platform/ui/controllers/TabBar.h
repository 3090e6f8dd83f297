#pragma once

// TabBar: the 49-point bar of a tab bar controller: one equal-width button
// per tab bar item, each with its image (the selected image while selected)
// centred 4 points from the top, its title (system font 10) 4 points above
// the bottom edge, in RGB 0,122,255 while selected and RGB 146,146,146
// otherwise, and a badge when the item has a badge value: a red rounded
// label (white bold system 13, at least 18 points wide, 10 more than its
// text) whose left edge is 6 points right of the button's centre, 2 from
// its top. Paints as every BarView, with its line along the top edge.
//
// The delegate (held weakly) is asked before a tap selects an item and told
// after. Owned by its tab bar controller; main thread only.

#include <memory>
#include <vector>

#include "platform/ui/controllers/BarView.h"

namespace ui {

class ImageView;
class Label;
class TabBar;
class TabBarItem;

class TabBarDelegate {
 public:
  virtual ~TabBarDelegate() = default;
  virtual bool shouldSelectItem(TabBar& /*tabBar*/, const std::shared_ptr<TabBarItem>& /*item*/) {
    return true;
  }
  virtual void didSelectItem(TabBar& /*tabBar*/, const std::shared_ptr<TabBarItem>& /*item*/) {}
};

class TabBar : public BarView {
 public:
  static constexpr double kHeight = 49;

  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "TabBar"; }

  std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TabBarDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<Image>& selectionIndicatorImage() const { return selectionIndicatorImage_; }
  void setSelectionIndicatorImage(const std::shared_ptr<Image>& image) { selectionIndicatorImage_ = image; }

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  // The selection stays when its item is among the new ones.
  void setItems(const std::vector<std::shared_ptr<TabBarItem>>& items, bool animated = false);
  std::shared_ptr<TabBarItem> selectedItem() const { return selectedItem_; }
  void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

  // The button of each item, in order.
  const std::vector<std::shared_ptr<View>>& itemViews() const { return itemViews_; }
  // The badge label of an item, or nothing when it shows no badge.
  std::shared_ptr<Label> badgeLabelForItemAtIndex(int index) const;
  std::shared_ptr<Label> titleLabelForItemAtIndex(int index) const;

  // A tap on the item at `index`: shouldSelectItem, selection, didSelectItem.
  // False when out of range, disabled or refused.
  bool tapItemAtIndex(int index);

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 protected:
  void appearanceDidChange() override;

 private:
  struct ItemParts {
    std::shared_ptr<View> button;
    std::shared_ptr<ImageView> image;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> badge;
  };
  void rebuild();
  void refresh(std::size_t index);

  std::weak_ptr<TabBarDelegate> delegate_;
  std::shared_ptr<Image> selectionIndicatorImage_;
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::shared_ptr<TabBarItem> selectedItem_;
  std::vector<ItemParts> parts_;
  std::vector<std::shared_ptr<View>> itemViews_;
};

}  // namespace ui
