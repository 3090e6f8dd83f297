/*
 * Keeps two page numbers: current_, the selected page, and displayed_, the one whose dot is
 * highlighted. They differ only after a user's step with deferred display, until
 * updateCurrentPageDisplay or a setter brings them together. Real touches and tapAtPoint both end
 * in step(), which alone sends ValueChanged.
 */
#include "platform/ui/views/PageControl.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace ui {

void PageControl::initWithFrame(const Rect& frame) {
  Control::initWithFrame(frame);
  setRefusesAncestorTaps(true);
}

void PageControl::setNumberOfPages(long pages) {
  pages_ = std::max(0L, pages);
  // Clamps the selection to the new count: page 4 of 5 becomes page 2 when 3 pages remain.
  setCurrentPage(current_);
}

void PageControl::setCurrentPage(long page) {
  // The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs low <=
  // high.
  current_ = displayed_ = std::clamp(page, 0L, std::max(0L, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  setNeedsDisplay();
}

void PageControl::updateCurrentPageDisplay() {
  displayed_ = current_;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(long pages) const {
  if (pages <= 0) return {0, kHeight};
  // The last dot has no spacing after it: 3 pages take 3 * 16 - 9 = 39.
  return {static_cast<double>(pages) * (kDotSize + kDotSpacing) - kDotSpacing, kHeight};
}

Size PageControl::sizeThatFits(Size) const { return sizeForNumberOfPages(pages_); }

void PageControl::step(Point point, const std::shared_ptr<Event>& event) {
  long target = point.x < bounds().midX() ? current_ - 1 : current_ + 1;
  if (target < 0 || target >= pages_) return;
  current_ = target;
  // The new page is stored before the action is sent, so a handler reads it from currentPage();
  // with deferral the old dot stays highlighted.
  if (!defers_) displayed_ = current_;
  setNeedsDisplay();
  sendActions(ControlEventValueChanged, event);
}

// Sends the actions in the order touch down, value changed, touch up. True means the tap was
// accepted, even at an end where the page stays.
bool PageControl::tapAtPoint(Point point) {
  if (!isTappable()) return false;
  sendActions(ControlEventTouchDown, nullptr);
  step(point, nullptr);
  sendActions(ControlEventTouchUpInside, nullptr);
  return true;
}

void PageControl::endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                                       const std::shared_ptr<Event>& event) {
  if (!touch) return;
  auto self = sharedAs<View>();
  Point p = touch->locationInView(self);
  // A touch that ends outside the bounds changes nothing.
  if (bounds().containsPoint(p)) step(p, event);
}

void PageControl::drawContent(GraphicsContext& context) const {
  if (pages_ == 0 || (hidesForSinglePage_ && pages_ <= 1)) return;
  Rect b = bounds();
  Size total = sizeForNumberOfPages(pages_);
  // Centres the row: 3 dots in a width of 100 start at 50 - 19.5 = 30.5, then 46.5 and 62.5.
  double x = b.midX() - total.width / 2;
  for (long i = 0; i < pages_; ++i) {
    context.setFillColor(i == displayed_ ? currentDotColor_ : dotColor_);
    context.fillEllipseInRect(RectMake(x, b.midY() - kDotSize / 2, kDotSize, kDotSize));
    x += kDotSize + kDotSpacing;
  }
}

std::string PageControl::descriptionDetails() const {
  std::ostringstream os;
  os << " page=" << current_ << "/" << pages_;
  return os.str();
}

}  // namespace ui
