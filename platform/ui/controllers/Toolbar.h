#pragma once

// Toolbar: a 44-point bar of bar button items, laid out from the left edge
// (16 points in) with 8 points between items; fixed spaces take their width
// and flexible spaces share what room is left equally. Paints as every
// BarView, with its line along the top edge. Owned by a navigation
// controller or a screen; main thread only.

#include <memory>
#include <vector>

#include "platform/ui/controllers/BarView.h"

namespace ui {

class BarButtonItem;

class Toolbar : public BarView {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kEdgeMargin = 16;
  static constexpr double kItemSpacing = 8;

  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "Toolbar"; }

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool animated = false);
  // The view shown for an item, or nothing (spaces, items not on the bar).
  std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item) const;

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 protected:
  void appearanceDidChange() override { rebuild(); }

 private:
  void rebuild();

  std::vector<std::shared_ptr<BarButtonItem>> items_;
  std::vector<std::shared_ptr<View>> itemViews_;  // one per item; nothing for spaces
};

}  // namespace ui
