#pragma once

// PageControl: a row of dots, one per page, the current one highlighted. A
// user's tap on the left half goes one page back, on the right half one
// forward, and sends ValueChanged (nothing at either end). With
// hidesForSinglePage it draws nothing when there is at most one page. Dots
// are kDotSize wide with kDotSpacing between them. Owned by its superview;
// main thread only.

#include "platform/ui/views/Control.h"

namespace ui {

class PageControl : public Control {
 public:
  static constexpr double kDotSize = 7;
  static constexpr double kDotSpacing = 9;
  static constexpr double kHeight = 36;

  static std::shared_ptr<PageControl> create(const Rect& frame = {}) { return make<PageControl>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "PageControl"; }

  long numberOfPages() const { return pages_; }
  void setNumberOfPages(long pages);
  // Clamped to 0 .. numberOfPages - 1.
  long currentPage() const { return current_; }
  void setCurrentPage(long page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  bool defersCurrentPageDisplay() const { return defers_; }
  void setDefersCurrentPageDisplay(bool defers) { defers_ = defers; }
  // With defersCurrentPageDisplay a tap shows the new page only after this.
  void updateCurrentPageDisplay();
  long displayedPage() const { return displayed_; }
  const Color& pageIndicatorTintColor() const { return dotColor_; }
  void setPageIndicatorTintColor(const Color& color) { dotColor_ = color; }
  const Color& currentPageIndicatorTintColor() const { return currentDotColor_; }
  void setCurrentPageIndicatorTintColor(const Color& color) { currentDotColor_ = color; }

  Size sizeForNumberOfPages(long pages) const;
  Size sizeThatFits(Size size) const override;
  // A user's tap at a point of the bounds.
  bool tapAtPoint(Point point);
  void drawContent(GraphicsContext& context) const override;

 protected:
  void endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                            const std::shared_ptr<Event>& event) override;
  std::string descriptionDetails() const override;

 private:
  void step(Point point, const std::shared_ptr<Event>& event);

  long pages_ = 0;
  long current_ = 0;
  long displayed_ = 0;
  bool hidesForSinglePage_ = false;
  bool defers_ = false;
  Color dotColor_ = Color::white(1, 0.3);
  Color currentDotColor_ = Color::whiteColor();
};

}  // namespace ui
