/*
 * Draws a map marker either as its image or as a red pin with its title beside it. Drawing starts
 * from an anchor, the annotation's point, which drawContent() finds within the view's bounds and
 * draw() moves by centerOffset_. drawPin() and pinMarks() also serve annotations without a view,
 * and their offsets must stay in step.
 */
#include "platform/map/AnnotationView.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"

namespace mapkit {

namespace {

// The default pin: a head above the point, a stem down to it.
constexpr ui::Size kPinSize{28, 52};

ui::Font titleFont() { return ui::Font::boldSystemFont(11); }

}  // namespace

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setImage(std::shared_ptr<ui::Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void AnnotationView::setSelected(bool selected) {
  selected_ = selected;
  setNeedsDisplay();
}

ui::Size AnnotationView::annotationSize() const { return image_ ? image_->size() : kPinSize; }

void AnnotationView::drawContent(ui::GraphicsContext& context) const {
  const ui::Size size = bounds().size;
  // The map centres the frame on the point moved by centerOffset_, so the offset is taken off here
  // and draw() adds it back. With 28 by 52 bounds and an offset of (0, -10), the anchor is (14,
  // 36) and the drawing's centre (14, 26).
  draw(context, {size.width / 2 - centerOffset_.x, size.height / 2 - centerOffset_.y});
}

void AnnotationView::draw(ui::GraphicsContext& context, ui::Point at) const {
  const ui::Point c{at.x + centerOffset_.x, at.y + centerOffset_.y};
  if (image_) {
    const auto size = image_->size();
    context.drawImage(*image_, ui::Rect{{c.x - size.width / 2, c.y - size.height / 2}, size});
    return;
  }
  drawPin(context, c, annotation_.get(), selected_);
}

void AnnotationView::drawPin(ui::GraphicsContext& context, ui::Point c, const Annotation* annotation, bool selected) {
  context.setStrokeColor(ui::Color::rgb255(150, 20, 20));
  context.setLineWidth(2);
  context.strokeLine({c.x, c.y - 10}, c);
  context.setFillColor(selected ? ui::Color::rgb255(250, 120, 0) : ui::Color::rgb255(220, 30, 30));
  context.fillEllipseInRect(ui::Rect{{c.x - 7, c.y - 24}, {14, 14}});
  if (annotation && !annotation->title().empty()) {
    context.drawText(annotation->title(), ui::Point{c.x + 9, c.y - 24}, titleFont(), ui::Color::rgb255(120, 10, 10));
  }
}

// The first mark spans the 14-point head and the 10-point stem below it. A title adds a second one
// where drawPin() writes it, measured in the same font.
std::vector<ui::Rect> AnnotationView::pinMarks(ui::Point c, const Annotation* annotation) {
  std::vector<ui::Rect> marks{ui::Rect{{c.x - 7, c.y - 24}, {14, 24}}};
  if (annotation && !annotation->title().empty())
    marks.push_back(ui::Rect{{c.x + 9, c.y - 24}, ui::TextMetrics::sizeOfText(annotation->title(), titleFont())});
  return marks;
}

}  // namespace mapkit
