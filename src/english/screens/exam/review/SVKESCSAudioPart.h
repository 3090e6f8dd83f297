#pragma once

// SVKESCSAudioPart: one spoken question of an answered paper's review: the
// transcript of the question's recording, two remote audio buttons (the
// question's audio and the pupil's recorded answer) with their captions,
// and the reference answer. layoutTheSubviews sizes the view to its texts
// once they are set. Made with ui::View::make<SVKESCSAudioPart>(frame); main
// thread only.

#include <memory>
#include <string>

#include "english/screens/exam/audio/SVCSAudioView.h"
#include "platform/ui/views/Label.h"

class SVKESCSAudioPart : public ui::View {
 public:
  std::string className() const override { return "SVKESCSAudioPart"; }
  void initWithFrame(const ui::Rect& frame) override;

  // Where the two items are fetched from (after the location rule) and kept.
  void setAudioPath(const std::string& path);
  void setAnswerPath(const std::string& path);
  void setLocationAudioPath(const std::string& path);
  void setLocationAnswerPath(const std::string& path);
  void layoutTheSubviews();

  const std::shared_ptr<ui::Label>& questionOrgin() const { return questionOrgin_; }
  const std::shared_ptr<ui::Label>& answerOrgin() const { return answerOrgin_; }
  const std::shared_ptr<SVCSAudioView>& questionAudio() const { return questionAudio_; }
  const std::shared_ptr<SVCSAudioView>& questionAnswer() const { return questionAnswer_; }
  const std::shared_ptr<ui::Label>& tipsLabel1() const { return tipsLabel1_; }
  const std::shared_ptr<ui::Label>& tipsLabel2() const { return tipsLabel2_; }

 private:
  std::shared_ptr<ui::Label> questionOrgin_;
  std::shared_ptr<ui::Label> answerOrgin_;
  std::shared_ptr<SVCSAudioView> questionAudio_;
  std::shared_ptr<SVCSAudioView> questionAnswer_;
  std::shared_ptr<ui::Label> tipsLabel1_;
  std::shared_ptr<ui::Label> tipsLabel2_;
};
