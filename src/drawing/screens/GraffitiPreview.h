#pragma once

// GraffitiPreview: a photo placed on the drawing screen's board before it is
// fixed into the drawing: one finger drags it, two scale it (at once, no
// bounds, never rotated), and any gesture that starts on it tells the
// delegate, which selects it. The selection frame is a subview tagged 101.
// Its touches stay with its gestures: the board under it never draws a
// stroke that started on a photo.
//
// Made with ui::View::make<GraffitiPreview>(frame) then setImage, or
// GraffitiPreview::create(image). Main thread only.

#include <memory>
#include <string>

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/ImageView.h"

class GraffitiPreview;

class PreviewDelegate {
 public:
  virtual ~PreviewDelegate() = default;
  virtual void imageTouchAction(const std::shared_ptr<GraffitiPreview>& photo) = 0;
};

class GraffitiPreview : public ui::ImageView, public ui::GestureRecognizerDelegate {
 public:
  static std::shared_ptr<GraffitiPreview> create(const std::shared_ptr<ui::Image>& image);
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "GraffitiPreview"; }

  void setDelegate(std::weak_ptr<PreviewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;
  using ui::GestureRecognizerDelegate::gestureRecognizer;

  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesMoved(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  void initialize();
  void handlePinch(ui::GestureRecognizer& recognizer);
  void handlePan(ui::GestureRecognizer& recognizer);

  std::weak_ptr<PreviewDelegate> delegate_;
  bool initialized_ = false;
};
