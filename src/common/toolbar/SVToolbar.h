#pragma once

// SVToolbar: a title bar drawn by the application (44 points high as a rule)
// with a dark background image view (RGB 28, 33, 45) as large as the bar,
// reporting its controls' taps to a weak delegate by the control's tag.
// SVBackToolbar, SVDoneToolbar and their variants build on it.
//
// Made with ui::View::make<T>(frame); owned by its superview. Main thread only.
// A tap with no delegate is lost.

#include <memory>

#include "common/views/SVUIView.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/ImageView.h"

class SVToolbar;

class SVToolbarDelegate {
 public:
  virtual ~SVToolbarDelegate() = default;
  // willSelectedButton: a control of the bar was tapped; its tag is the
  // index. The bars of this family ignore the answer.
  virtual bool SVToolbar(::SVToolbar& /*toolbar*/, ui::Control& /*button*/, int /*buttonIndex*/) { return false; }
};

class SVToolbar : public SVUIView {
 public:
  std::string className() const override { return "SVToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  std::shared_ptr<SVToolbarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVToolbarDelegate>& delegate) { delegate_ = delegate; }

  // Tells the delegate about a tapped control.
  void clickedButton(ui::Control& button);

 protected:
  // Wires a control's touch-up-inside to clickedButton (the control never keeps the bar).
  void wireButton(const std::shared_ptr<ui::Control>& control);

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::weak_ptr<SVToolbarDelegate> delegate_;
};
