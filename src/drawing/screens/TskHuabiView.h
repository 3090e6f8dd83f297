#pragma once

// TskHuabiView: the pen picker the drawing screen opens above its toolbar.
// Colour swatches (three, black red blue, while a recording runs or is
// paused; all eight otherwise), the current one enlarged, and a width slider
// from 0 to 3 that reports when the finger lifts. A colour applies at once,
// shows on the toolbar's pen button and closes the picker; a width snaps to
// a whole step (halves round down) and leaves it open. The picker keeps no
// pen state: it reads the current colour and width when built and writes
// every choice through its owner, the screen.
//
// Made with ui::View::make<TskHuabiView>(), then initWithAnchor(...); it
// grows upward from the anchor. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {
class Button;
class Slider;
}  // namespace ui
class SVGraffitiViewController;

class TskHuabiView : public ui::View {
 public:
  static constexpr double kMargin = 15;
  static constexpr double kSwatch = 24;
  static constexpr double kSelectedSwatch = 30;
  static constexpr long kSwatchTagBase = 100;

  std::string className() const override { return "TskHuabiView"; }

  // `bTsk` offers three colours; the lower-left corner goes at `anchor`.
  void initWithAnchor(ui::Point anchor, bool bTsk, int pointWidth, int colorIndex);
  void setOwnerController(std::weak_ptr<SVGraffitiViewController> owner) { owner_ = std::move(owner); }

  void doChangeColor(ui::Button& swatch);
  void doChangeSize();
  // A slider value to a width index: v > 2.5 -> 3, > 1.5 -> 2, > 0.5 -> 1, else 0.
  static int snapWidth(double value);

  std::shared_ptr<ui::Button> swatch(int colour) const;
  const std::shared_ptr<ui::Slider>& slider() const { return slider_; }

 private:
  std::weak_ptr<SVGraffitiViewController> owner_;
  std::shared_ptr<ui::Slider> slider_;
};
