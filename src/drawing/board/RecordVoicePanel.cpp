/*
 * Builds the panel's views once, then swaps the level picture as the microphone level changes.
 * initWithFrame has to run before showLevel, which sets its image on a view created there.
 */
#include "drawing/board/RecordVoicePanel.h"

#include <array>

#include <fmt/format.h>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"


void RecordVoicePanel::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  auto background = ui::View::make<ui::ImageView>(bounds());
  background->setImage(ui::Image::named("luzhishengyinbg.png"));
  addSubview(background);
  imageViewVoice_ = ui::View::make<ui::ImageView>({5, 2, 40, 60});
  addSubview(imageViewVoice_);
  showLevel(0);
  labelOfRecordTime_ = ui::View::make<ui::Label>({0, 60, 50, 15});
  labelOfRecordTime_->setBackgroundColor(ui::Color::clear());
  labelOfRecordTime_->setTextColor(ui::Color::whiteColor());
  labelOfRecordTime_->setTextAlignment(ui::TextAlignment::Center);
  labelOfRecordTime_->setFont(ui::Font::systemFont(11));
  labelOfRecordTime_->setText("00:00:00");
  labelOfRecordTime_->setHidden(true);
  addSubview(labelOfRecordTime_);
}

// The steps are inclusive upper bounds in ascending order and the first match wins: 0.30 fails
// 0.13 and 0.27, passes 0.41 at i = 2 and gives image 3. A negative level gives 1; NaN passes no
// step and keeps 7.
std::string RecordVoicePanel::levelImageName(float level) {
  static constexpr std::array<float, 6> kSteps{0.13F, 0.27F, 0.41F, 0.55F, 0.69F, 0.83F};
  int image = 7;
  for (int i = 0; i < static_cast<int>(kSteps.size()); ++i) {
    if (level <= kSteps[static_cast<std::size_t>(i)]) {
      image = i + 1;
      break;
    }
  }
  return fmt::format("mini_record_animate_0{}.png", image);
}

void RecordVoicePanel::showLevel(float level) {
  std::string name = levelImageName(level);
  // Levels within one step, such as 0.30 and 0.40, end here, so an image is looked up only when
  // the step changes.
  if (name == levelImage_) return;
  levelImage_ = std::move(name);
  imageViewVoice_->setImage(ui::Image::named(levelImage_));
}
