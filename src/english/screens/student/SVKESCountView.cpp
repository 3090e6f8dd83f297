/*
 * Draws a count as white text on a filled ellipse and widens itself when the number no longer
 * fits. The ellipse comes from the view's own drawing and the number from a label on top, so a
 * change of size has to reach both. The last count is remembered so that an unchanged one costs no
 * layout or redraw.
 */
#include "english/screens/student/SVKESCountView.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextMetrics.h"

std::shared_ptr<SVKESCountView> SVKESCountView::create(const ui::Rect& frame, int count) {
  auto badge = ui::View::make<SVKESCountView>(frame);
  badge->setBackgroundColor(ui::Color::clear());
  badge->countLabel_ = ui::Label::create(badge->bounds());
  badge->countLabel_->setTextColor(ui::Color::white(1));
  badge->countLabel_->setFont(ui::Font::boldSystemFont(12));
  badge->countLabel_->setTextAlignment(ui::TextAlignment::Center);
  badge->countLabel_->setBackgroundColor(ui::Color::clear());
  badge->countLabel_->setText(std::to_string(count));
  badge->addSubview(badge->countLabel_);
  // Remembered from the start, so a first update with the same count returns at once.
  badge->oldCount_ = count;
  return badge;
}

void SVKESCountView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  // Zero selects red in drawContent; any other value selects blue.
  redOrBule = 0;
}

void SVKESCountView::drawContent(ui::GraphicsContext& context) const {
  context.setFillColor(redOrBule == 0 ? ui::Color::rgb(1, 0, 0) : ui::Color::rgb255(36, 126, 183));
  context.fillEllipseInRect(bounds());
}

void SVKESCountView::updateTheMessageCount(int count) {
  if (count == oldCount_) return;
  oldCount_ = count;
  const std::string text = std::to_string(count);
  const double width = ui::TextMetrics::sizeOfText(text, ui::Font::systemFont(12)).width;
  ui::Rect frame = this->frame();
  // The badge only grows: text 22 wide in an 18-wide badge makes it 27, while a shorter number
  // later keeps the 27. The origin and height stay, so it extends to the right.
  if (width > frame.size.width) {
    frame.size.width = width + 5;
    setFrame(frame);
    // The label has a frame of its own and must be widened too, or the number would be centred in
    // the old width.
    if (countLabel_) countLabel_->setFrame(ui::RectMake(0, 0, frame.size.width, frame.size.height));
  }
  if (countLabel_) countLabel_->setText(text);
  setNeedsDisplay();
}

// No caller: kept for the homework screens, whose badges bounce on a new count.
std::vector<ui::Point> SVKESCountView::startAnimation() {
  if (!countLabel_) return {};
  // The swings shrink from 5 points to 1 and end where they began: a centre at y 10 gives 10, 5,
  // 14, 7, 12, 9, 10, with x unchanged.
  const ui::Point c = countLabel_->center();
  // The view layer applies no keyframes: the path is handed back for whoever draws it.
  return {{c.x, c.y}, {c.x, c.y - 5}, {c.x, c.y + 4}, {c.x, c.y - 3}, {c.x, c.y + 2}, {c.x, c.y - 1}, {c.x, c.y}};
}
