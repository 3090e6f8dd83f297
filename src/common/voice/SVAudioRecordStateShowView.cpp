/*
 * Builds the recording overlay as one square of overlapping parts and adds them to the view. Two
 * images and the fixed texts are set here, while the time text, the background image and the
 * choice of what is visible are left to the caller.
 */
#include "common/voice/SVAudioRecordStateShowView.h"

std::shared_ptr<SVAudioRecordStateShowView> SVAudioRecordStateShowView::create() {
  auto view = ui::View::make<SVAudioRecordStateShowView>({0, 0, kSide, kSide});
  view->setBackgroundColor(ui::Color::clear());
  view->backGroundImageView = ui::View::make<ui::ImageView>({0, 0, kSide, kSide});
  view->addSubview(view->backGroundImageView);
  view->timeLabel = ui::View::make<ui::Label>({0, 8, kSide, 20});
  // The microphone and cancel images share one frame, centred by 35 + 80 + 35 = 150, so the caller
  // shows one at a time.
  view->microphoneImageView = ui::View::make<ui::ImageView>({35, 30, 80, 80});
  view->microphoneImageView->setImage(ui::Image::named("record_animate_01.png"));
  view->cancelImageView = ui::View::make<ui::ImageView>({35, 30, 80, 80});
  view->cancelImageView->setImage(ui::Image::named("record_cancel.png"));
  view->cancelLabel = ui::View::make<ui::Label>({0, 118, kSide, 20});
  view->cancelLabel->setText("手指上滑，取消发送");
  view->shortTag = ui::View::make<ui::Label>({0, 65, kSide, 20});
  view->shortTag->setText(kShortText);
  for (const auto& label : {view->timeLabel, view->cancelLabel, view->shortTag}) {
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(14));
    label->setBackgroundColor(ui::Color::clear());
  }
  // Later subviews lie on top, so these go in after the background image.
  view->addSubview(view->timeLabel);
  view->addSubview(view->microphoneImageView);
  view->addSubview(view->cancelImageView);
  view->addSubview(view->cancelLabel);
  view->addSubview(view->shortTag);
  return view;
}
