#pragma once

// RecordVoicePanel: the small panel at the board's top right that shows a
// recording's time and the microphone's level (one of seven images) while a
// recording with voice runs. 50 x 80 points: the background image, the level
// image and, below it, the time label ("00:00:00", hidden until shown).
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RecordVoicePanel : public ui::View {
 public:
  static constexpr double kWidth = 50;
  static constexpr double kHeight = 80;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "RecordVoicePanel"; }

  // The level image for a peak level of 0 to 1: "mini_record_animate_01.png"
  // up to 0.13, then one step per 0.14, "..._07.png" above 0.83.
  static std::string levelImageName(float level);
  void showLevel(float level);
  const std::string& levelImage() const { return levelImage_; }

  const std::shared_ptr<ui::Label>& timeLabel() const { return labelOfRecordTime_; }

 private:
  std::shared_ptr<ui::ImageView> imageViewVoice_;
  std::shared_ptr<ui::Label> labelOfRecordTime_;
  std::string levelImage_;
};
