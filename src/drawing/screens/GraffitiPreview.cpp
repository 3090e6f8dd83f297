/*
 * Shows a photo that can be dragged and pinched, and reports to a delegate when a gesture on it is
 * about to begin. Setup installs three recognizers with the view itself as their delegate, so each
 * asks gestureRecognizerShouldBegin first, and that question is what selects the photo. Pinch
 * changes only the transform and pan only the centre, so both can run in one touch without undoing
 * each other.
 */
#include "drawing/screens/GraffitiPreview.h"

#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"

// A null image gives an empty frame and a view without a picture.
std::shared_ptr<GraffitiPreview> GraffitiPreview::create(const std::shared_ptr<ui::Image>& image) {
  auto view = ui::View::make<GraffitiPreview>(image ? ui::Rect{{0, 0}, image->size()} : ui::Rect{});
  view->setImage(image);
  return view;
}

void GraffitiPreview::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setUserInteractionEnabled(true);
  initialize();
}

void GraffitiPreview::initialize() {
  // Keeps a second call from adding the three recognizers again, which would apply every drag and
  // pinch twice.
  if (initialized_) return;
  initialized_ = true;
  // The view owns its recognizers, so a strong pointer in their handlers would form a cycle and
  // the view would never be freed.
  std::weak_ptr<GraffitiPreview> weak = std::static_pointer_cast<GraffitiPreview>(shared_from_this());
  auto delegate = std::static_pointer_cast<ui::GestureRecognizerDelegate>(
      std::static_pointer_cast<GraffitiPreview>(shared_from_this()));
  // The tap only selects (through gestureRecognizerShouldBegin).
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(nullptr, [](ui::GestureRecognizer&) {});
  auto pinch = ui::GestureRecognizer::make<ui::PinchGestureRecognizer>(nullptr, [weak](ui::GestureRecognizer& r) {
    if (auto view = weak.lock()) view->handlePinch(r);
  });
  auto pan = ui::GestureRecognizer::make<ui::PanGestureRecognizer>(nullptr, [weak](ui::GestureRecognizer& r) {
    if (auto view = weak.lock()) view->handlePan(r);
  });
  for (const std::shared_ptr<ui::GestureRecognizer>& recognizer :
       std::vector<std::shared_ptr<ui::GestureRecognizer>>{tap, pinch, pan}) {
    recognizer->setDelegate(delegate);
    addGestureRecognizer(recognizer);
  }
}

// Several recognizers may ask during one touch, so the delegate has to bear repeated calls for the
// same photo.
bool GraffitiPreview::gestureRecognizerShouldBegin(ui::GestureRecognizer& /*recognizer*/) {
  if (auto delegate = delegate_.lock())
    delegate->imageTouchAction(std::static_pointer_cast<GraffitiPreview>(shared_from_this()));
  return true;
}

// Lets pinch and pan run together, so two fingers can scale and move the photo at once.
bool GraffitiPreview::gestureRecognizer(ui::GestureRecognizer& /*recognizer*/, ui::GestureRecognizer& /*other*/) {
  return true;
}

void GraffitiPreview::handlePinch(ui::GestureRecognizer& recognizer) {
  auto& pinch = static_cast<ui::PinchGestureRecognizer&>(recognizer);
  setTransform(transform().scaledBy(pinch.scale(), pinch.scale()));
  // The scale counts from the start of the gesture, so it is reset after each step. Readings of
  // 1.5 and then 1.8 would otherwise multiply to 2.7; with the reset the second reads 1.2, and 1.5
  // * 1.2 = 1.8.
  pinch.setScale(1);
}

void GraffitiPreview::handlePan(ui::GestureRecognizer& recognizer) {
  auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
  auto parent = superview();
  // Measured in the parent, the space center() uses, so a pinched photo still follows the finger
  // one to one.
  const ui::Point t = pan.translationInView(parent);
  const ui::Point c = center();
  setCenter({c.x + t.x, c.y + t.y});
  pan.setTranslation({0, 0}, parent);
}

// A drag on the photo moves it; it is no stroke of the board beneath.
void GraffitiPreview::touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {}
void GraffitiPreview::touchesMoved(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {}
void GraffitiPreview::touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {}
void GraffitiPreview::touchesCancelled(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {}
