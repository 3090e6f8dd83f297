#pragma once

// SVKESCSPartView: one choice question of an answered paper's review: the
// question's title, its three options on lettered rows, the pupil's answer
// beside the reference answer, and the question's audio as a remote audio
// button. selectAtIndex marks the chosen row. Made with
// ui::View::make<SVKESCSPartView>(frame); main thread only.

#include <memory>
#include <string>

#include "english/screens/exam/audio/SVCSAudioView.h"
#include "platform/ui/views/Label.h"

class SVKESCSPartView : public ui::View {
 public:
  static constexpr int kAreaTag = 30;
  static constexpr int kBadgeTag = 10;
  static constexpr int kLetterTag = 20;

  std::string className() const override { return "SVKESCSPartView"; }
  void initWithFrame(const ui::Rect& frame) override;

  // The question's audio: where it is fetched from (after the location rule) and kept.
  void setVideoPath(const std::string& path);
  void setLocationPath(const std::string& path);
  // Marks option row 0, 1 or 2 as the pupil's choice.
  void selectAtIndex(int index);

  const std::string& videoPath() const { return videoPath_; }
  const std::string& locationPath() const { return locationPath_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& option(int index) const;
  const std::shared_ptr<ui::Label>& myAnswerLabel() const { return myAnswerLabel_; }
  const std::shared_ptr<ui::Label>& correctAnswerLabel() const { return correctAnswerLabel_; }
  const std::shared_ptr<SVCSAudioView>& audioView() const { return audioView_; }
  // The row area of option i (tag 30 + i).
  std::shared_ptr<ui::View> area(int index) const;

 private:
  std::string videoPath_;
  std::string locationPath_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> options_[3];
  std::shared_ptr<ui::View> areas_[3];
  std::shared_ptr<ui::Label> myAnswerLabel_;
  std::shared_ptr<ui::Label> correctAnswerLabel_;
  std::shared_ptr<SVCSAudioView> audioView_;
};
