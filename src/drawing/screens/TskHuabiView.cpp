/*
 * Lays out a grid of colour buttons above a width slider and turns touches on them into calls on
 * the owning screen. initWithAnchor needs a view already held by a shared_ptr, and it creates the
 * slider that doChangeSize reads. Each button carries its colour index in its tag, which links
 * building, lookup and the press handler. The owner is held weakly: once it is gone the controls
 * still redraw themselves but report nothing.
 */
#include "drawing/screens/TskHuabiView.h"

#include "drawing/screens/GraffitiBottomView.h"
#include "drawing/screens/SVGraffitiViewController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Slider.h"

void TskHuabiView::initWithAnchor(ui::Point anchor, bool bTsk, int pointWidth, int colorIndex) {
  const int colours = bTsk ? 3 : 8;
  const int columns = bTsk ? 3 : 4;
  const int rows = bTsk ? 1 : 2;
  // The extra row in the height is the slider's. Three colours give 3*24 + 4*15 = 132 wide and
  // 2*24 + 3*15 = 93 high; eight give 171 by 132.
  const double width = columns * kSwatch + (columns + 1) * kMargin;
  const double height = (rows + 1) * kSwatch + (rows + 2) * kMargin;

  auto background = ui::ImageView::create(ui::Image::named("brush_bg.png"));
  addSubview(background);
  // The picker owns its controls, so a shared pointer in their callbacks would form a cycle and
  // keep it alive.
  std::weak_ptr<TskHuabiView> weak = std::static_pointer_cast<TskHuabiView>(shared_from_this());
  double lastBottom = kMargin;
  for (int i = 0; i < colours; ++i) {
    const double x = kMargin + (kMargin + kSwatch) * (i % columns);
    const double y = kMargin + (kMargin + kSwatch) * (i / columns);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Grows by 3 points on each side, so the swatch stays centred in its cell. An index outside
    // the offered colours, such as 5 with three swatches, enlarges none.
    const double grow = i == colorIndex ? (kSelectedSwatch - kSwatch) / 2 : 0;
    button->setFrame({x - grow, y - grow, kSwatch + 2 * grow, kSwatch + 2 * grow});
    button->setTag(kSwatchTagBase + i);
    button->setBackgroundImage(ui::Image::named("brush_" + std::to_string(i) + ".png"), ui::ControlStateNormal);
    button->setImageEdgeInsets({3, 3, 3, 3});
    button->addTarget(
        nullptr,
        [weak](ui::Control& control) {
          if (auto picker = weak.lock()) picker->doChangeColor(static_cast<ui::Button&>(control));
        },
        ui::ControlEventTouchUpInside);
    addSubview(button);
    lastBottom = y + kSwatch;
  }
  slider_ = ui::Slider::create({kMargin, lastBottom + kMargin, width - 2 * kMargin, kSwatch});
  slider_->setMinimumTrackImage(ui::Image::named("voice_shengyin.png"), ui::ControlStateNormal);
  slider_->setMaximumTrackImage(ui::Image::named("voice_shengyin1.png"), ui::ControlStateNormal);
  slider_->setThumbImage(ui::Image::named("circle1_normal@2x.png"), ui::ControlStateNormal);
  slider_->setThumbImage(ui::Image::named("circle1_push@2x.png"), ui::ControlStateHighlighted);
  slider_->setMinimumValue(0);
  slider_->setMaximumValue(3);
  slider_->setContinuous(false);
  slider_->setValue(pointWidth);
  slider_->addTarget(
      nullptr,
      [weak](ui::Control&) {
        if (auto picker = weak.lock()) picker->doChangeSize();
      },
      ui::ControlEventValueChanged);
  addSubview(slider_);
  setFrame({anchor.x, anchor.y - height, width, height});
  background->setFrame(bounds());
}

std::shared_ptr<ui::Button> TskHuabiView::swatch(int colour) const {
  for (const auto& view : subviews())
    if (view->tag() == kSwatchTagBase + colour) return std::dynamic_pointer_cast<ui::Button>(view);
  return nullptr;
}

void TskHuabiView::doChangeColor(ui::Button& pressed) {
  // Holds the picker through the owner calls, since closing the pane may drop the last other
  // reference while this method still runs.
  auto keep = std::static_pointer_cast<TskHuabiView>(shared_from_this());
  const int index = static_cast<int>(pressed.tag() - kSwatchTagBase);
  auto owner = owner_.lock();
  if (owner) {
    owner->stopOrBeginRect(false);
    owner->changeColor(index);
    owner->graffitiBottomView()->setPenColor(index);
  }
  constexpr double kShift = (kSelectedSwatch - kSwatch) / 2;
  for (const auto& view : subviews()) {
    if (!std::dynamic_pointer_cast<ui::Button>(view)) continue;
    const ui::Rect f = view->frame();
    // The width itself records which swatch is enlarged; 24 and 30 are exact as doubles. Pressing
    // the enlarged one matches neither branch, so it does not shift again.
    if (view.get() == &pressed && f.size.width == kSwatch)
      view->setFrame({f.origin.x - kShift, f.origin.y - kShift, kSelectedSwatch, kSelectedSwatch});
    else if (view.get() != &pressed && f.size.width == kSelectedSwatch)
      view->setFrame({f.origin.x + kShift, f.origin.y + kShift, kSwatch, kSwatch});
  }
  if (owner) owner->hiddenColorPane();
}

int TskHuabiView::snapWidth(double value) {
  if (value > 2.5) return 3;
  if (value > 1.5) return 2;
  if (value > 0.5) return 1;
  return 0;
}

void TskHuabiView::doChangeSize() {
  const int width = snapWidth(slider_->value());
  // Moves the thumb to the step that is reported: 1.7 becomes 2, 1.5 becomes 1.
  slider_->setValue(width);
  if (auto owner = owner_.lock()) owner->changeSize(width);
}
