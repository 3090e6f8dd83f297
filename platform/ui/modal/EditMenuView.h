#pragma once

// EditMenuView: the edit menu as drawn over a window: a dark rounded bar of
// white titles, one per entry, with an arrow pointing at the target rectangle
// (above it when there is room, else below it). It takes touches only on the
// bar; a touch on an entry calls `onTap` with the entry's index. Made and
// removed by MenuController; main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/views/View.h"

namespace ui {

class EditMenuView : public View {
 public:
  static constexpr double kBarHeight = 36;
  static constexpr double kArrowHeight = 10;

  // A menu of `titles` pointing at `target` (in the window's space) within `bounds`.
  static std::shared_ptr<EditMenuView> create(const std::vector<std::string>& titles, const Rect& target,
                                              const Rect& bounds, std::function<void(std::size_t)> onTap);
  std::string className() const override { return "EditMenuView"; }

  bool pointsDown() const { return pointsDown_; }
  void drawContent(GraphicsContext& context) const override;

 private:
  Rect barRect() const;

  bool pointsDown_ = true;
  double arrowX_ = 0;
};

}  // namespace ui
