/*
 * Shows the flash mode as one button that widens into a strip of choices. Whether the panel is
 * open is not stored but read from its width against normalFrame_, so setFrame is what opens and
 * closes it. The main button toggles between showSwitchPan and hidenSwitchPanWithTag; a choice
 * button goes through switchButtonAction, which sets the device and then folds. The three choice
 * buttons are made once, in mode order, so a mode is also its index in choices_.
 */
#include "drawing/screens/camera/SVCamereFlashAjusetView.h"

#include "platform/camera/CameraDevice.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr double kFlashButtonWidth = 60;
constexpr double kStripX = 16;

std::shared_ptr<ui::Button> flashPanelButton(const ui::Rect& frame, const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::lightGray(), ui::ControlStateHighlighted);
  button->titleLabel()->setFont(ui::Font::systemFont(14));
  return button;
}

}  // namespace

std::string SVCamereFlashAjusetView::titleOf(int mode) {
  switch (mode) {
    case 0: return "关闭";
    case 1: return "打开";
    case 2: return "自动";
    default: return "";
  }
}

// The frame given here becomes the folded size. It must be narrower than kOpenWidth, since isOpen
// only compares widths and would otherwise not see the panel as open.
void SVCamereFlashAjusetView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  normalFrame_ = frame;
  setClipsToBounds(true);
  auto back = camera::CameraDevice::deviceWithPosition(camera::CameraDevice::kBack);
  // A hidden panel is still built in full, so mainButton and choice return real buttons on a
  // device without a flash.
  if (!back || !back->hasFlash()) setHidden(true);
  currentFlashMode_ = back ? back->flashMode() : 0;
  // The panel owns the buttons and the buttons own these handlers; a strong pointer in them would
  // form a cycle and the panel would never be freed.
  std::weak_ptr<SVCamereFlashAjusetView> weak = std::static_pointer_cast<SVCamereFlashAjusetView>(shared_from_this());

  // The strip is 196 - 16 = 180 points wide, exactly three button widths of 60. Its second and
  // third slots cover 76 to 136 and 136 to 196 in the panel.
  switchPanView_ = ui::View::make({kStripX, 0, kOpenWidth - kStripX, frame.size.height});
  switchPanView_->setClipsToBounds(true);
  addSubview(switchPanView_);
  for (int mode = 0; mode < 3; ++mode) {
    auto button = flashPanelButton({0, 0, kFlashButtonWidth, frame.size.height}, titleOf(mode));
    button->setTag(mode);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    button->setAlpha(0);
    button->setHidden(true);  // no target while folded
    button->addTarget(
        nullptr,
        [weak, mode](ui::Control&) {
          if (auto panel = weak.lock()) panel->switchButtonAction(mode);
        },
        ui::ControlEventTouchUpInside);
    switchPanView_->addSubview(button);
    choices_.push_back(button);
  }
  buttonOfFlashImage_ = flashPanelButton({0, 0, kFlashButtonWidth, frame.size.height}, titleOf(currentFlashMode_));
  buttonOfFlashImage_->setImage(ui::Image::named("camera_light_normal.png"), ui::ControlStateNormal);
  buttonOfFlashImage_->setImage(ui::Image::named("camera_light_push.png"), ui::ControlStateHighlighted);
  buttonOfFlashImage_->addTarget(
      nullptr,
      [weak](ui::Control&) {
        if (auto panel = weak.lock()) panel->flashImageButtonClick();
      },
      ui::ControlEventTouchUpInside);
  // Added last so that it lies over the strip, which overlaps it from 16 to 60 points.
  addSubview(buttonOfFlashImage_);
}

std::shared_ptr<ui::Button> SVCamereFlashAjusetView::choice(int mode) const {
  // A value that is no mode, such as kNoChoice (10), gives null instead of reading past the
  // vector.
  return mode >= 0 && mode < 3 ? choices_[static_cast<std::size_t>(mode)] : nullptr;
}

void SVCamereFlashAjusetView::flashImageButtonClick() {
  if (isOpen())
    hidenSwitchPanWithTag(kNoChoice);
  else
    showSwitchPan();
}

void SVCamereFlashAjusetView::showSwitchPan() {
  auto keep = shared_from_this();
  // The delegate is told before the frame grows, so isOpen is still false inside this call.
  if (auto delegate = delegate_.lock()) delegate->camereFlashAjusetViewShowSwitchPan(*this);
  // The panel clips its content, so it has to be wide before the buttons slide out, or they would
  // move unseen.
  setFrame({normalFrame_.origin.x, normalFrame_.origin.y, kOpenWidth, normalFrame_.size.height});
  std::vector<std::shared_ptr<ui::Button>> others;
  for (const auto& button : choices_)
    if (button->tag() != currentFlashMode_) others.push_back(button);
  for (const auto& button : others) button->setHidden(false);
  ui::View::animateWithDuration(kAnimation, [others] {
    for (std::size_t i = 0; i < others.size(); ++i) {
      others[i]->setAlpha(1);
      ui::Rect f = others[i]->frame();
      // Slot 0 stays free for the main button. With mode 1 in force, the buttons of modes 0 and 2
      // move to x = 60 and x = 120.
      f.origin.x = kFlashButtonWidth * static_cast<double>(i + 1);
      others[i]->setFrame(f);
    }
  });
}

void SVCamereFlashAjusetView::switchButtonAction(int mode) {
  if (!isOpen()) return;
  auto back = camera::CameraDevice::deviceWithPosition(camera::CameraDevice::kBack);
  if (!back || !back->isFlashModeSupported(mode)) {
    hidenSwitchPanWithTag(kNoChoice);
    return;
  }
  // Set before folding, because the fold takes the main button's new title from this field.
  currentFlashMode_ = mode;
  if (back->lockForConfiguration()) {
    back->setFlashMode(mode);
    back->unlockForConfiguration();
  }
  hidenSwitchPanWithTag(mode);
}

// Folds without animation and resets all three choice buttons, whichever two were out, so the next
// opening starts from x = 0 and alpha 0.
void SVCamereFlashAjusetView::hidenSwitchPanWithTag(int /*tag*/) {
  auto keep = std::static_pointer_cast<SVCamereFlashAjusetView>(shared_from_this());
  for (const auto& button : choices_) {
    button->setAlpha(0);
    button->setHidden(true);
    ui::Rect f = button->frame();
    f.origin.x = 0;
    button->setFrame(f);
  }
  buttonOfFlashImage_->setTitle(titleOf(currentFlashMode_), ui::ControlStateNormal);
  // Restored before the delegate is called, so the delegate finds isOpen false and the mode
  // already settled.
  setFrame(normalFrame_);
  if (auto delegate = delegate_.lock()) delegate->camereFlashAjusetViewHiddenSwitchPan(*this);
}
