#pragma once

// SVBackToolbar: a title bar (laid out for 320 by 44 points) with a back
// arrow (tag 0) and the back text beside it, a title and a subtitle. A tap on
// the arrow or on the back text reports index 0 to the delegate. Given a
// screen as its delegate, it takes the screen's title and, as back text, the
// title of the screen below it on the navigation stack.
//
// Made with ui::View::make<T>(frame); owned by its superview; the delegate is
// held weakly. Main thread only.

#include <memory>

#include "common/toolbar/SVToolbar.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace ui {
class ViewController;
}

class SVBackToolbar : public SVToolbar {
 public:
  std::string className() const override { return "SVBackToolbar"; }
  void initWithFrame(const ui::Rect& frame) override;

  // setNavtitle with the screen, then the screen (when it is a toolbar
  // delegate) becomes the weak delegate.
  void setDelegate(const std::shared_ptr<ui::ViewController>& controller);
  // The title from the screen; the back text from the screen below it on its
  // navigation stack, or its own title when it is the first one; with no
  // stack the back text stays.
  void setNavtitle(const std::shared_ptr<ui::ViewController>& controller);
  void setLeftName(const std::string& name);
  // Hides or shows the arrow, the back text and the tap area over the text.
  void setLeftHidden(bool hidden);
  // The title label becomes 40 high with the subtitle hidden, 22 with it shown.
  void setHiddenSubTitleLabel(bool hidden);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
  const std::shared_ptr<ui::Control>& leftTapArea() const { return leftTapArea_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> subTitleLabel_;
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Label> leftLabel_;
  std::shared_ptr<ui::Control> leftTapArea_;
};
