/*
 * Draws a call-out bubble with one button and, for a navigable place, turns a tap on that button
 * into a notification. The constructor fixes the text width from the title, and reuseFor() then
 * copies the annotation's texts, type and position into the view. draw() paints from those copies,
 * while the button is a real subview placed by layoutRightButton(). The type links the parts: it
 * picks the button's image and size, and lets pushDetailView() post or return at once.
 */
#include "location/SVCallOutView.h"

#include <algorithm>

#include "location/SVCallPlace.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"

SVCallOutView::SVCallOutView(std::shared_ptr<mapkit::Annotation> annotation, std::string reuseIdentifier)
    : mapkit::AnnotationView(annotation, std::move(reuseIdentifier)) {
  if (!annotation) return;
  // A title measuring 70 pt is raised to 100, giving a 120 pt bubble; one of 130 pt gives 150.
  // Without an annotation the width stays at its 100 pt default.
  const auto measured =
      ui::TextMetrics::sizeOfText(annotation->title(), ui::Font::systemFont(12), ui::Size{kMaxTextWidth, 30});
  textWidth_ = std::clamp(measured.width, kMinTextWidth, kMaxTextWidth);
  // No button exists yet, so the layout step inside reuseFor() returns early here; initWithFrame()
  // runs it again once the button is made.
  reuseFor(annotation);
}

std::shared_ptr<SVCallOutView> SVCallOutView::create(std::shared_ptr<mapkit::Annotation> annotation,
                                                     std::string reuseIdentifier) {
  auto view = std::make_shared<SVCallOutView>(std::move(annotation), std::move(reuseIdentifier));
  view->initWithFrame({{0, 0}, view->size()});
  return view;
}

void SVCallOutView::initWithFrame(const ui::Rect& frame) {
  mapkit::AnnotationView::initWithFrame(frame);
  rightButton_ = ui::Button::create();
  // The handler finds its call-out through the button's superview and captures nothing, so the
  // button must stay a direct subview.
  rightButton_->addTarget(
      this,
      [](ui::Control& sender) {
        if (auto callOut = std::dynamic_pointer_cast<SVCallOutView>(sender.superview())) callOut->pushDetailView();
      },
      ui::ControlEventTouchUpInside);
  addSubview(rightButton_);
  layoutRightButton();
}

bool SVCallOutView::pointInside(ui::Point point, const std::shared_ptr<ui::Event>&) const {
  // The navigate button stands partly beyond the bubble's right edge; all of
  // it takes touches.
  if (rightButton_ && rightButton_->frame().containsPoint(point)) return true;
  return point.x >= 0 && point.x <= bubbleWidth() && point.y >= 0 && point.y <= 60;
}

void SVCallOutView::layoutRightButton() {
  if (!rightButton_) return;
  const bool navigable = type_ != 0;
  rightButton_->setImage(ui::Image::named(rightButtonImage()), ui::ControlStateNormal);
  // With a 100 pt text width the navigable button spans x 110 to 145, 25 pt past the 120 pt
  // bubble.
  rightButton_->setFrame({{textWidth_ + 10, 5}, navigable ? ui::Size{35, 20} : ui::Size{20, 20}});
  rightButton_->setUserInteractionEnabled(navigable);
}

void SVCallOutView::reuseFor(const std::shared_ptr<mapkit::Annotation>& annotation) {
  setAnnotation(annotation);
  if (!annotation) return;
  leftLabel_ = annotation->title();
  downLabel_ = annotation->subtitle();
  // Reset first, so that a view last used for a navigable place doesn't stay navigable when the
  // new annotation is not an SVCallPlace.
  type_ = 0;
  if (auto call = std::dynamic_pointer_cast<SVCallPlace>(annotation)) {
    type_ = call->type();
    latitude_ = call->coordinate().latitude;
    longitude_ = call->coordinate().longitude;
  }
  layoutRightButton();
  setNeedsDisplay();
}

void SVCallOutView::pushDetailView() const {
  if (type_ == 0) return;
  rt::Json place = rt::Json::object();
  // Both texts go in or neither does, so a receiver must cope with "name" and "description" being
  // absent.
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
  // The triangle starts 1 pt above the bubble's bottom edge and is filled after the outline is
  // stroked, so it covers the grey line there and joins the bubble without a seam.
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
