#pragma once

// CameraPreviewView: the camera screen's live picture (the frames the session
// delivers), with a tap that asks to focus and expose at a point and a pinch
// that asks to zoom: the pinch starts from the zoom last set (effectiveScale)
// and a movement with a finger outside the view is ignored. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/ImageView.h"

class CameraPreviewDelegate {
 public:
  virtual ~CameraPreviewDelegate() = default;
  virtual void setVideoScale(double scale, double beginGestureScale) = 0;
  // `point` in the preview's coordinates.
  virtual void focusAndExpose(ui::Point point) = 0;
};

class CameraPreviewView : public ui::ImageView, public ui::GestureRecognizerDelegate {
 public:
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "CameraPreviewView"; }

  double effectiveScale() const { return effectiveScale_; }
  // The zoom shown: the picture scaled around its centre.
  void setEffectiveScale(double scale);
  void setDelegate(std::weak_ptr<CameraPreviewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  using ui::GestureRecognizerDelegate::gestureRecognizer;

 private:
  void handlePinch(ui::GestureRecognizer& recognizer);

  std::weak_ptr<CameraPreviewDelegate> delegate_;
  std::shared_ptr<ui::GestureRecognizer> pinch_;
  double effectiveScale_ = 1;
  double beginGestureScale_ = 1;
};
