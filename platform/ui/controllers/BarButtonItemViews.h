#pragma once

// BarButtonItemViews: the views that navigation bars and toolbars show for
// bar button items. A custom-view item shows its own view; a title or image
// item shows a custom button (system font 17, bold for the Done style, in
// the bar's tint colour, 30 points high, as wide as the item's width or its
// title or image plus 10) whose tap is the item's tap; spaces show nothing.
// Stateless; main thread only.

#include <memory>

#include "platform/ui/style/Color.h"

namespace ui {

class BarButtonItem;
class View;

class BarButtonItemViews {
 public:
  static constexpr double kItemHeight = 30;
  static constexpr double kPadding = 10;

  static std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item,
                                           const Color& tintColor);
};

}  // namespace ui
