#include "location/SVCallOutView.h"

#include <algorithm>

#include "location/SVCallPlace.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"

SVCallOutView::SVCallOutView(std::shared_ptr<mapkit::Annotation> annotation, std::string reuseIdentifier)
    : mapkit::AnnotationView(annotation, std::move(reuseIdentifier)) {
  if (!annotation) return;
  const auto measured =
      ui::TextMetrics::sizeOfText(annotation->title(), ui::Font::systemFont(12), ui::Size{kMaxTextWidth, 30});
  textWidth_ = std::clamp(measured.width, kMinTextWidth, kMaxTextWidth);
  reuseFor(annotation);
}

void SVCallOutView::reuseFor(const std::shared_ptr<mapkit::Annotation>& annotation) {
  setAnnotation(annotation);
  if (!annotation) return;
  leftLabel_ = annotation->title();
  downLabel_ = annotation->subtitle();
  type_ = 0;
  if (auto call = std::dynamic_pointer_cast<SVCallPlace>(annotation)) {
    type_ = call->type();
    latitude_ = call->coordinate().latitude;
    longitude_ = call->coordinate().longitude;
  }
}

void SVCallOutView::pushDetailView() const {
  if (type_ == 0) return;
  rt::Json place = rt::Json::object();
  if (!leftLabel_.empty() && !downLabel_.empty()) {
    place["name"] = leftLabel_;
    place["description"] = downLabel_;
  }
  place["latitude"] = static_cast<float>(latitude_);
  place["longitude"] = static_cast<float>(longitude_);
  rt::NotificationCenter::defaultCenter().postNotificationName(kNavigationNotification, nullptr, place);
}

void SVCallOutView::draw(ui::GraphicsContext& context, ui::Point at) const {
  // Centred on the point: the triangle's tip stands 47 pt above it.
  const double left = at.x - bubbleWidth() / 2;
  const double top = at.y - kViewHeight / 2;
  const ui::Rect bubble{{left, top}, {bubbleWidth(), 51}};
  context.setFillColor(ui::Color::whiteColor());
  context.beginPath();
  context.addRoundedRect(bubble, 4);
  context.fillPath();
  context.setStrokeColor(ui::Color::lightGray());
  context.setLineWidth(0.5);
  context.beginPath();
  context.addRoundedRect(bubble, 4);
  context.strokePath();
  context.setFillColor(ui::Color::whiteColor());
  context.beginPath();
  context.moveTo(at.x - 10, top + 50);
  context.addLineTo(at.x + 10, top + 50);
  context.addLineTo(at.x, top + 60);
  context.closePath();
  context.fillPath();
  context.drawText(leftLabel_, ui::Rect{{left + 10, top}, {textWidth_, 30}}, ui::Font::systemFont(12),
                   ui::Color::black());
  context.setFillColor(ui::Color::lightGray());
  context.fillRect(ui::Rect{{left + 10, top + 30}, {textWidth_, 1}});
  context.drawText(downLabel_, ui::Rect{{left + 10, top + 30}, {textWidth_ + 30, 20}}, ui::Font::systemFont(10),
                   ui::Color::darkGray());
}
