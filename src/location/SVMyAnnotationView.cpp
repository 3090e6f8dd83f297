/*
 * Paints the person marker from plain shapes and pairs it with a call place built from the same
 * annotation.
 */
#include "location/SVMyAnnotationView.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"

// The annotation is copied to the base, not moved, because callPlace_ reads it afterwards; a null
// one gives a default call place.
SVMyAnnotationView::SVMyAnnotationView(std::shared_ptr<mapkit::Annotation> annotation, std::string reuseIdentifier)
    : mapkit::AnnotationView(annotation, std::move(reuseIdentifier)),
      callPlace_(annotation ? std::make_shared<SVCallPlace>(*annotation) : std::make_shared<SVCallPlace>()) {}

void SVMyAnnotationView::draw(ui::GraphicsContext& context, ui::Point at) const {
  // The pin's tip on the point, the head circle at its top.
  const double left = at.x - kPinSize.width / 2;
  const double top = at.y - kPinSize.height / 2;
  context.setFillColor(ui::Color::rgb255(255, 120, 40));
  context.beginPath();
  context.moveTo(at.x - 12, top + 44);
  context.addLineTo(at.x + 12, top + 44);
  context.addLineTo(at.x, at.y);
  context.closePath();
  context.fillPath();
  context.fillEllipseInRect(ui::Rect{{left, top}, {50, 50}});
  // Fills cover each other in order: white 48 pt over orange 50 pt leaves a 1 pt ring.
  context.setFillColor(ui::Color::whiteColor());
  context.fillEllipseInRect(ui::Rect{{left + 1, top + 1}, {48, 48}});
  context.setFillColor(ui::Color::rgb255(190, 200, 215));
  // Centred across the head: 13 + 24 + 13 = 50.
  context.fillEllipseInRect(ui::Rect{{left + 13, top + 8}, {24, 24}});
  if (!name_.empty()) {
    context.drawText(name_, ui::Rect{{left, top + 30}, {50, 14}}, ui::Font::systemFont(8), ui::Color::black(),
                     ui::TextAlignment::Center);
  }
}
