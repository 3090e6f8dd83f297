#pragma once

// NavigationBar: the 44-point bar at the top of a navigation stack, showing
// the top navigation item: its title (or title view) centred, its left items
// from the left edge, its right items from the right edge (the first one
// outermost), and, when the stack is deeper than one and the item does not
// hide it, a back button whose title is the previous item's back item's
// title, else the previous item's title, else "Back". A left item replaces
// the back button unless leftItemsSupplementBackButton.
//
// Layout: items are 16 points in from the edges (the back button 8) and 8
// points apart; the title (bold system font 17, black, unless the title text
// attributes say otherwise) is centred on the bar within the room the items
// leave. It paints as every BarView, with its line along the bottom edge.
//
// Owned by its navigation controller (which may make a subclass through a
// factory, as the platform's navigation bar class); the items are the
// controllers' and the bar rebuilds its views when they change. Main thread
// only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controllers/BarView.h"
#include "platform/ui/style/Font.h"

namespace ui {

class Button;
class Label;
class NavigationItem;

// The title's font, colour and shadow; unset values keep the defaults.
struct TitleTextAttributes {
  std::optional<Font> font;
  std::optional<Color> textColor;
  std::optional<Color> shadowColor;
  std::optional<Size> shadowOffset;
};

class NavigationBar : public BarView {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kEdgeMargin = 16;
  static constexpr double kBackButtonMargin = 8;
  static constexpr double kItemSpacing = 8;

  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "NavigationBar"; }

  const std::shared_ptr<Image>& shadowImage() const { return shadowImage_; }
  void setShadowImage(const std::shared_ptr<Image>& image) { shadowImage_ = image; }
  const TitleTextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(const TitleTextAttributes& attributes);

  // --- Items -----------------------------------------------------------------
  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItems(const std::vector<std::shared_ptr<NavigationItem>>& items, bool animated = false);
  void pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated = false);
  // The popped item, or nothing when the bar holds none.
  std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated = false);
  std::shared_ptr<NavigationItem> topItem() const;
  // The item below the top one.
  std::shared_ptr<NavigationItem> backItem() const;

  // --- What the bar shows --------------------------------------------------------
  // The title label (hidden while a title view shows).
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  // The back button, or nothing when none shows.
  const std::shared_ptr<Button>& backButton() const { return backButton_; }
  std::string backButtonTitle() const;
  const std::vector<std::shared_ptr<View>>& leftItemViews() const { return leftViews_; }
  const std::vector<std::shared_ptr<View>>& rightItemViews() const { return rightViews_; }

  // A tap on the back button runs the handler (the navigation controller pops).
  void setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }
  bool tapBackButton();

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 protected:
  void appearanceDidChange() override { rebuild(); }

 private:
  void watchItems();
  void rebuild();

  std::shared_ptr<Image> shadowImage_;
  TitleTextAttributes titleTextAttributes_;

  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<Button> backButton_;
  std::vector<std::shared_ptr<View>> leftViews_;
  std::vector<std::shared_ptr<View>> rightViews_;
  std::function<void()> backHandler_;
};

}  // namespace ui
