#pragma once

// SVFZToolbar: the friend-zone family of simple title bars: a grey view with
// a clear background image view over its whole frame, reporting its buttons'
// taps to a weak delegate by tag (GToolBar). SVFZBackToolbar and
// SVFZDoneToolbar add the title and the buttons.
//
// Made with ui::View::make<T>(frame); owned by its superview. Main thread only.

#include <memory>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVFZToolbar;

class SVFZToolbarDelegate {
 public:
  virtual ~SVFZToolbarDelegate() = default;
  // willSelectedButton: the answer is ignored.
  virtual bool GToolBar(SVFZToolbar& /*toolbar*/, ui::Button& /*button*/, int /*buttonIndex*/) { return false; }
};

class SVFZToolbar : public ui::View {
 public:
  std::string className() const override { return "SVFZToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  std::shared_ptr<SVFZToolbarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZToolbarDelegate>& delegate) { delegate_ = delegate; }
  void clickedButton(ui::Button& button);

 protected:
  void wireButton(const std::shared_ptr<ui::Button>& button);

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::weak_ptr<SVFZToolbarDelegate> delegate_;
};
