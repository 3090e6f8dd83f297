#pragma once

// SVCZResourceView: the attachments of a class-circle post under its text:
// the pictures (SVCZAddView) and, below them, the voice note's player. The
// height comes from the post alone (getHeightForModel), so rows are measured
// before any view exists. A video is carried but not shown.
//
// Made with make<SVCZResourceView>(frame); owned by its cell; main thread only.

#include <memory>
#include <string>

#include "friendzone/classcircle/SVCZTalkModel.h"
#include "platform/ui/views/View.h"

class SVCZAddView;
class SVFDPlayAudioView;

class SVCZResourceView : public ui::View {
 public:
  static constexpr double kVoiceHeight = 49;

  std::string className() const override { return "SVCZResourceView"; }
  static double getHeightForModel(const SVCZTalkModel& post, double width);
  void setModel(const std::shared_ptr<SVCZTalkModel>& post);

  const std::shared_ptr<SVCZTalkModel>& model() const { return model_; }
  const std::shared_ptr<SVCZAddView>& addView() const { return addView_; }
  const std::shared_ptr<SVFDPlayAudioView>& audioView() const { return audioView_; }

 private:
  std::shared_ptr<SVCZTalkModel> model_;
  std::shared_ptr<SVCZAddView> addView_;
  std::shared_ptr<SVFDPlayAudioView> audioView_;
};
