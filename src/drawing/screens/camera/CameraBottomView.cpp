/*
 * Builds three buttons and routes their taps through one shared helper to a delegate held weakly.
 * Nothing here enables the shutter or the cancel button again after a tap, so a screen that wants
 * a second shot has to do it through takePhotoBtn(). The album picture is read at the end of
 * initWithFrame and again on each call of setTheLastPhotoForTheAlbumBtn.
 */
#include "drawing/screens/camera/CameraBottomView.h"

#include "platform/camera/PhotoLibrary.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

void CameraBottomView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double w = frame.size.width;
  const double h = frame.size.height;
  std::weak_ptr<CameraBottomView> weak = std::static_pointer_cast<CameraBottomView>(shared_from_this());
  // `report` points to the delegate method to call, which lets one lambda serve all three buttons;
  // the call still reaches the delegate's override.
  auto wire = [weak](const std::shared_ptr<ui::Button>& button, bool once, void (CameraBottomViewDelegate::*report)()) {
    button->addTarget(
        nullptr,
        [weak, once, report](ui::Control& control) {
          auto bar = weak.lock();
          if (!bar) return;
          if (once) control.setEnabled(false);
          if (auto delegate = bar->delegate_.lock()) ((*delegate).*report)();
        },
        ui::ControlEventTouchUpInside);
  };
  // In a 320 by 100 bar the shutter sits at (131.5, 21.5), the album button at (20, 25) and the
  // cancel button at (250, 35).
  takePhotoBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  takePhotoBtn_->setFrame({(w - 57) / 2, (h - 57) / 2, 57, 57});
  takePhotoBtn_->setBackgroundImage(ui::Image::named("tsk-xiangji.png"), ui::ControlStateNormal);
  takePhotoBtn_->setBackgroundImage(ui::Image::named("tsk-xiangji-taped.png"), ui::ControlStateHighlighted);
  wire(takePhotoBtn_, true, &CameraBottomViewDelegate::takePhoto);
  addSubview(takePhotoBtn_);
  albumBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  albumBtn_->setFrame({20, (h - 50) / 2, 50, 50});
  wire(albumBtn_, false, &CameraBottomViewDelegate::showAlbum);
  addSubview(albumBtn_);
  backBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  backBtn_->setFrame({w - 50 - 20, (h - 30) / 2, 50, 30});
  backBtn_->setTitle("取消", ui::ControlStateNormal);
  backBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  backBtn_->titleLabel()->setFont(ui::Font::systemFont(20));
  wire(backBtn_, true, &CameraBottomViewDelegate::backTo);
  addSubview(backBtn_);
  // Needs albumBtn_ with its frame already set, because the thumbnail is cut to the button's size.
  setTheLastPhotoForTheAlbumBtn();
}

void CameraBottomView::setTheLastPhotoForTheAlbumBtn() {
  auto newest = camera::PhotoLibrary::shared().newestPicture();
  // A thumbnail filling the button.
  if (newest) newest = newest->aspectFillToSize(albumBtn_->bounds().size);
  albumBtn_->setImage(newest, ui::ControlStateNormal);
}
