#pragma once

// SVFDButton: the button of the friend zone's cells, rows and link blocks. A
// touch that ends on it, also one whose finger has left it, fires its
// touch-up-inside actions 0.1 s later (on the main queue's clock), so the
// pressed look shows meanwhile; then it is unhighlighted and unselected.
//
// A picture larger than the button (an avatar as the server sends it) is
// shown whole, scaled down to fit, not cut to the button's middle.
//
// Made with make<SVFDButton>(frame); owned by its superview. Main thread only.

#include <string>

#include "platform/ui/views/Button.h"

class SVFDButton : public ui::Button {
 public:
  static constexpr double kDelay = 0.1;

  std::string className() const override { return "SVFDButton"; }
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void layoutSubviews() override;
  void delayTouchEnd();
};
