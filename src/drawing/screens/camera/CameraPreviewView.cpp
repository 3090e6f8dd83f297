/*
 * Turns touches on the live picture into requests and leaves the decision to the delegate. A pinch
 * first stores the current zoom, then sends each movement as a scale plus that stored start; the
 * picture changes only when setEffectiveScale is called with the result, as
 * CamaraManager::setVideoScale does after limiting it.
 */
#include "drawing/screens/camera/CameraPreviewView.h"

#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

void CameraPreviewView::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setUserInteractionEnabled(true);
  setBackgroundColor(ui::Color::clear());
  setContentMode(ui::ContentMode::ScaleAspectFill);
  setClipsToBounds(true);
  std::weak_ptr<CameraPreviewView> weak = std::static_pointer_cast<CameraPreviewView>(shared_from_this());
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(nullptr, [weak](ui::GestureRecognizer& r) {
    auto view = weak.lock();
    if (!view) return;
    if (auto delegate = view->delegate_.lock()) delegate->focusAndExpose(r.locationInView(view));
  });
  pinch_ = ui::GestureRecognizer::make<ui::PinchGestureRecognizer>(nullptr, [weak](ui::GestureRecognizer& r) {
    if (auto view = weak.lock()) view->handlePinch(r);
  });
  // Cast in two steps: the delegate interface is a separate base of this class, so it is reached
  // through CameraPreviewView.
  pinch_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(
      std::static_pointer_cast<CameraPreviewView>(shared_from_this())));
  addGestureRecognizer(tap);
  addGestureRecognizer(pinch_);
}

void CameraPreviewView::setEffectiveScale(double scale) {
  effectiveScale_ = scale;
  // Replaces the transform instead of adding to it, so 2 followed by 3 shows 3, not 6.
  setTransform(ui::AffineTransform::makeScale(scale, scale));
}

bool CameraPreviewView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  // The pinch scale counts from the start of the gesture, so the starting zoom must stay fixed.
  // From 2, scales of 1.2 and 1.5 give 2.4 and 3; multiplying the live zoom would give 2.4 and
  // 3.6.
  if (&recognizer == pinch_.get()) beginGestureScale_ = effectiveScale_;
  return true;
}

void CameraPreviewView::handlePinch(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureRecognizerState::Changed) return;
  auto self = std::static_pointer_cast<CameraPreviewView>(shared_from_this());
  const ui::Rect area = bounds();
  for (std::size_t i = 0; i < recognizer.numberOfTouches(); ++i) {
    const ui::Point p = recognizer.locationOfTouch(i, self);
    if (p.x < area.origin.x || p.y < area.origin.y || p.x > area.maxX() || p.y > area.maxY()) return;
  }
  if (auto delegate = delegate_.lock())
    delegate->setVideoScale(static_cast<ui::PinchGestureRecognizer&>(recognizer).scale(), beginGestureScale_);
}
