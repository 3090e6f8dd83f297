/*
 * Lays out and paints a one-row menu beside a target rectangle. create measures the titles first,
 * because their total width and the side chosen fix the frame, and then places the arrow and the
 * buttons in the menu's own coordinates. The titles are buttons added as subviews, while
 * drawContent paints only the bar and the arrow, from the pointsDown_ and arrowX_ that create
 * stored.
 */
#include "platform/ui/modal/EditMenuView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/modal/ModalStyle.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"

namespace ui {

namespace {

constexpr double kEditMenuPadding = 12;
constexpr double kEditMenuEdge = 4;
constexpr double kEditMenuTop = 20;  // the status bar
constexpr double kEditMenuFontSize = 14;

Color barColor() { return Color::rgb(0.1, 0.1, 0.1, 0.92); }

}  // namespace

std::shared_ptr<EditMenuView> EditMenuView::create(const std::vector<std::string>& titles, const Rect& target,
                                                   const Rect& bounds, std::function<void(std::size_t)> onTap) {
  auto menu = make<EditMenuView>();
  menu->setBackgroundColor(Color::clear());
  const Font font = Font::systemFont(kEditMenuFontSize);
  std::vector<double> widths;
  double total = 0;
  for (const auto& title : titles) {
    widths.push_back(std::ceil(TextMetrics::widthOfText(title, font)) + 2 * kEditMenuPadding);
    total += widths.back();
  }
  const double height = kBarHeight + kArrowHeight;
  // The menu needs 46 points (bar 36, arrow 10) above the target without entering the top 20. With
  // bounds starting at 0, a target at y 66 just fits (66 - 46 = 20), while one at 65 puts the menu
  // below.
  menu->pointsDown_ = target.minY() - height >= bounds.minY() + kEditMenuTop;
  const double y = menu->pointsDown_ ? target.minY() - height : std::min(target.maxY(), bounds.maxY() - height);
  // std::clamp requires the upper limit not to be under the lower one. A menu too wide for the
  // bounds therefore gets two equal limits and starts at the left edge.
  const double x = std::clamp(target.midX() - total / 2, bounds.minX() + kEditMenuEdge,
                              std::max(bounds.minX() + kEditMenuEdge, bounds.maxX() - kEditMenuEdge - total));
  menu->setFrame(RectMake(std::round(x), std::round(y), total, height));
  // Measured from the final frame, so the arrow still aims at the target's middle after the menu
  // was pushed sideways.
  menu->arrowX_ = std::clamp(target.midX() - menu->frame().minX(), 14.0, std::max(14.0, total - 14));
  const Rect bar = menu->barRect();
  // One shared callback serves the closures of the buttons, which differ only in their index.
  auto tap = std::make_shared<std::function<void(std::size_t)>>(std::move(onTap));
  double left = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) menu->addSubview(ModalStyle::line(RectMake(left, bar.minY() + 8, 0.5, kBarHeight - 16), Color::white(1, 0.3)));
    menu->addSubview(ModalStyle::button(titles[i], RectMake(left, bar.minY(), widths[i], kBarHeight), font,
                                        Color::white(1), [tap, i] { (*tap)(i); }));
    left += widths[i];
  }
  return menu;
}

Rect EditMenuView::barRect() const {
  return RectMake(0, pointsDown_ ? 0 : kArrowHeight, bounds().width(), kBarHeight);
}

void EditMenuView::drawContent(GraphicsContext& context) const {
  const Rect bar = barRect();
  context.save();
  context.setFillColor(barColor());
  context.beginPath();
  context.addRoundedRect(bar, 8);
  context.fillPath();
  context.beginPath();
  const double tipY = pointsDown_ ? bar.maxY() + kArrowHeight : bar.minY() - kArrowHeight;
  const double baseY = pointsDown_ ? bar.maxY() : bar.minY();
  // The base reaches kArrowHeight to each side of arrowX_, so an arrow at 14 has its base from 4
  // to 24.
  context.moveTo(arrowX_ - kArrowHeight, baseY);
  context.addLineTo(arrowX_, tipY);
  context.addLineTo(arrowX_ + kArrowHeight, baseY);
  context.closePath();
  context.fillPath();
  context.restore();
}

}  // namespace ui
