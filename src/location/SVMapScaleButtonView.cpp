/*
 * Stacks two zoom buttons over a background picture and passes taps on either to one callback,
 * which tells them apart by tag. zoomedRegion() turns such a tag into a new region but applies it
 * to no map; that is left to the caller.
 */
#include "location/SVMapScaleButtonView.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

std::shared_ptr<SVMapScaleButtonView> SVMapScaleButtonView::create(const ui::Rect& frame) {
  return ui::View::make<SVMapScaleButtonView>(frame);
}

void SVMapScaleButtonView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double w = frame.size.width;
  const double h = frame.size.height;
  auto background = ui::View::make<ui::ImageView>(ui::Rect{{0, 0}, frame.size});
  background->setImage(ui::Image::named("加_03"));
  addSubview(background);
  // The view owns the buttons and they hold the handler, so a strong pointer here would keep the
  // view alive for ever.
  std::weak_ptr<SVMapScaleButtonView> weak = std::static_pointer_cast<SVMapScaleButtonView>(shared_from_this());
  auto makeButton = [&](ui::Rect rect, long tag) {
    auto button = ui::Button::create(rect);
    button->setTag(tag);
    // The background draws the two halves; each half names its step.
    button->setTitle(tag == kZoomInTag ? "+" : "\u2212", ui::ControlStateNormal);
    button->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
    button->addTarget(
        this,
        [weak](ui::Control& sender) {
          auto self = weak.lock();
          // The callback is looked up at each tap, so it may be set or replaced after creation;
          // while it is empty, taps do nothing.
          if (self && self->clickBlock_) self->clickBlock_(static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    addSubview(button);
    return button;
  };
  upButton_ = makeButton({{0, 0}, {w, h / 2}}, kZoomInTag);
  dowmButton_ = makeButton({{0, h / 2}, {w, h / 2}}, kZoomOutTag);
}

mapkit::Region SVMapScaleButtonView::zoomedRegion(const mapkit::Region& region, long tag) {
  // Zooming in turns a span of 0.04 degrees into 0.02, zooming out into 0.08; another tag leaves
  // it unchanged.
  const double factor = tag == kZoomInTag ? 0.5 : tag == kZoomOutTag ? 2 : 1;
  return {region.center, {region.span.latitudeDelta * factor, region.span.longitudeDelta * factor}};
}
