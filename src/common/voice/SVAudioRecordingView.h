#pragma once

// SVAudioRecordingView: the touch area of voice messages. Press and hold to
// record (a new QVAudioRecord per press, into the path the delegate gives),
// slide the finger up 30 points or more to arm the cancel, release to send.
// While the finger is down an overlay shows the elapsed time and a microphone
// image that follows the input level, refreshed every 0.1 s on rt::Clock.
//
// Every press ends with one report to the delegate: finished with the
// recording's duration when the file is complete and more than 1.0 s long,
// otherwise not finished with 0. A cancelled or too-short recording is
// cancelled on the recorder, so its file is deleted and nothing is left in
// the media folder. A press within 1.3 s of the last recording's start is
// ignored, as are presses while the short-recording notice shows (1 s).
// "hidVoiceView" (posted when the conversation screen appears again) cancels
// a running recording.
//
// Made with make<SVAudioRecordingView>(frame); main thread only, except the
// final stop of a kept recording, which runs on a high-priority global queue
// before the report returns to the main queue; that stop keeps the view
// alive until its report. Destroying the view ends a running recording as
// stopDealRemain(false) does. The delegate is held weakly.

#include <memory>
#include <string>

#include "common/voice/QVAudioRecord.h"
#include "common/voice/SVAudioRecordStateShowView.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/views/View.h"

class SVAudioRecordingView;

class SVAudioRecodingViewDelegate {
 public:
  virtual ~SVAudioRecodingViewDelegate() = default;
  virtual void SVAudioRecodingStartStop(SVAudioRecordingView& view) { (void)view; }
  virtual void SVAudioRecodingFinish(SVAudioRecordingView& view, bool isFinish, double audioDuration) {
    (void)view, (void)isFinish, (void)audioDuration;
  }
  // The path to record into; nullopt: the delegate does not answer.
  virtual std::optional<std::string> SVAudioRecordingSetFilePathBeforeRecording(SVAudioRecordingView& view) {
    (void)view;
    return std::nullopt;
  }
};

class SVAudioRecordingView : public ui::View {
 public:
  static constexpr const char* kHideNotification = "hidVoiceView";
  static constexpr const char* kNoMicrophoneTitle = "提示";
  static constexpr const char* kNoMicrophoneMessage = "麦克风不可用，可能在‘隐私->麦克风’中未授权";
  static constexpr const char* kSendPrompt = "手指上滑，取消发送";
  static constexpr const char* kCancelPrompt = "松开手指，取消发送";
  static constexpr double kLockout = 1.3;
  static constexpr double kMinimumLength = 1.0;
  static constexpr double kCancelDistance = 30;

  std::string className() const override { return "SVAudioRecordingView"; }
  void initWithFrame(const ui::Rect& frame) override;
  ~SVAudioRecordingView() override;

  ui::Rect normalFrame;
  ui::Rect recordingFrame;
  std::string filePath;
  std::weak_ptr<SVAudioRecodingViewDelegate> delegate;

  bool recording() const { return recording_; }
  bool saveAudio() const { return saveAudio_; }
  const std::shared_ptr<QVAudioRecord>& audioRecord() const { return audioRecord_; }
  const std::shared_ptr<SVAudioRecordStateShowView>& stateView() const { return stateView_; }

  void cancelRecording();
  // The microphone image for an input level.
  static std::string imageNameForLevel(double level);

  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesMoved(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  std::shared_ptr<SVAudioRecordingView> self();
  void showStateView();
  void removeStateView();
  void refreshState();
  void report(bool finished, double duration);
  // Drops the recorder, deleting its file.
  void discardRecording();

  bool recording_ = false;
  bool saveAudio_ = true;
  bool hasLastRecord_ = false;
  double lastRecordTime_ = 0;
  ui::Point startLocation_;
  std::shared_ptr<QVAudioRecord> audioRecord_;
  std::shared_ptr<SVAudioRecordStateShowView> stateView_;
  std::shared_ptr<rt::Timer> refreshStateTimer_;
};
