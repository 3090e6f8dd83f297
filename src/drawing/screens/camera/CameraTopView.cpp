/*
 * Arranges the flash panel, the title and the camera switch along the bottom 30 points of the bar,
 * and passes choices on to a delegate held weakly. The bar is itself the flash panel's delegate:
 * it hides the title while the panel is open, and reports the flash mode when the panel closes.
 */
#include "drawing/screens/camera/CameraTopView.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

void CameraTopView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double w = frame.size.width;
  // In a 320 by 64 bar the row starts at y = 34, with the title from x = 110 to 210 and the switch
  // from 260 to 310.
  const double y = frame.size.height - 30;
  auto self = std::static_pointer_cast<CameraTopView>(shared_from_this());
  flash_ = ui::View::make<SVCamereFlashAjusetView>({0, y, 120, 30});
  flash_->setDelegate(std::static_pointer_cast<SVCamereFlashAjusetViewDeelgate>(self));
  titleLabel_ = ui::Label::create({(w - 100) / 2, y, 100, 30});
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setText("拍照");
  addSubview(titleLabel_);
  toggleCameraBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  toggleCameraBtn_->setFrame({w - 60, y, 50, 30});
  toggleCameraBtn_->setImage(ui::Image::named("camera_turn_normal.png"), ui::ControlStateNormal);
  std::weak_ptr<CameraTopView> weak = self;
  toggleCameraBtn_->addTarget(
      nullptr,
      [weak](ui::Control&) {
        auto bar = weak.lock();
        if (!bar) return;
        if (auto delegate = bar->delegate_.lock()) delegate->changCameraPosition();
      },
      ui::ControlEventTouchUpInside);
  addSubview(toggleCameraBtn_);
  // Above the title, which it covers while folded out.
  addSubview(flash_);
}

void CameraTopView::camereFlashAjusetViewShowSwitchPan(SVCamereFlashAjusetView& /*panel*/) {
  titleLabel_->setHidden(true);
}

// The mode is read from the panel at closing and reported even if it did not change, so the
// delegate must accept the same mode twice.
void CameraTopView::camereFlashAjusetViewHiddenSwitchPan(SVCamereFlashAjusetView& panel) {
  titleLabel_->setHidden(false);
  if (auto delegate = delegate_.lock()) delegate->changeFlashMode(panel.currentFlashMode());
}
