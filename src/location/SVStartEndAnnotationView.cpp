/*
 * Draws a route marker as a coloured disc on a short stem, with one character naming the end.
 */
#include "location/SVStartEndAnnotationView.h"

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"

void SVStartEndAnnotationView::draw(ui::GraphicsContext& context, ui::Point at) const {
  const bool start = imageName_ == "startPosition";
  context.setFillColor(start ? ui::Color::rgb255(40, 170, 60) : ui::Color::rgb255(220, 50, 40));
  // The disc runs from 30 to 8 pt above the point, and the stem covers the last 8 down to it.
  context.fillEllipseInRect(ui::Rect{{at.x - 11, at.y - 30}, {22, 22}});
  context.setStrokeColor(context.fillColor());
  context.setLineWidth(2);
  context.strokeLine({at.x, at.y - 8}, at);
  context.drawText(start ? "起" : "终", ui::Rect{{at.x - 11, at.y - 26}, {22, 14}}, ui::Font::boldSystemFont(11),
                   ui::Color::whiteColor(), ui::TextAlignment::Center);
}
