#pragma once

// SVAudioRecordStateShowView: the overlay of a hold-to-talk recording, 150
// points square: the elapsed time ("00:00"), a microphone image that follows
// the input level, the cancel image and its label, and the short-recording
// notice (shortTag), each hidden or shown by the recording view.
//
// Made with make<SVAudioRecordStateShowView>(frame) (or create(), at its own
// size); main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVAudioRecordStateShowView : public ui::View {
 public:
  static constexpr double kSide = 150;
  static constexpr const char* kShortText = "说话时间太短";

  static std::shared_ptr<SVAudioRecordStateShowView> create();
  std::string className() const override { return "SVAudioRecordStateShowView"; }

  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::ImageView> backGroundImageView;
  std::shared_ptr<ui::ImageView> microphoneImageView;
  std::shared_ptr<ui::ImageView> cancelImageView;
  std::shared_ptr<ui::Label> cancelLabel;
  std::shared_ptr<ui::Label> shortTag;
};
