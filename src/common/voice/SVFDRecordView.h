#pragma once

// SVFDRecordView: the hold-to-talk panel of the post composers, laid over the
// whole key window. A finger down on its button starts a recording into the
// signed-in user's upload folder (a new UUID, no extension); lifting inside
// delivers it, lifting outside discards it (the file is deleted), and a
// recording stops by itself at 60 s. Either end closes the panel.
//
// The delegate hears onRecordStop with the recorder before the recording is
// stopped; the file is complete once the call returns and the panel has
// stopped the recorder. Made with recordView(); owned by the window while
// shown; the delegate is held weakly. Main thread only: the 0.5 s tick runs
// on the main queue's clock. Nobody signed in: no folder, nothing records.

#include <memory>
#include <string>

#include "common/voice/QVAudioRecord.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVFDRecordViewDelegate {
 public:
  virtual ~SVFDRecordViewDelegate() = default;
  virtual void onRecordStop(const std::shared_ptr<QVAudioRecord>& recorder) = 0;
};

class SVFDRecordView : public ui::View {
 public:
  static constexpr const char* kIdleTitle = "按住说话";
  static constexpr const char* kRecordingTitle = "松开结束";
  static constexpr const char* kCancelTitle = "松开取消";
  static constexpr const char* kHint = "手指移出按钮，松开取消";
  static constexpr int kFrameCount = 7;
  static constexpr double kTick = 0.5;
  static constexpr int kLimitSeconds = 60;

  // A panel over the main screen's bounds, not shown yet.
  static std::shared_ptr<SVFDRecordView> recordView();
  std::string className() const override { return "SVFDRecordView"; }
  void initWithFrame(const ui::Rect& frame) override;
  ~SVFDRecordView() override;

  // Adds the panel to the key window.
  void show();
  void setDelegate(const std::shared_ptr<SVFDRecordViewDelegate>& delegate) { delegate_ = delegate; }

  // The button's actions.
  void onRecordTouchDown();
  void onRecordDrawOutside();
  void onRecordDrawInside();
  void onRecordTouchUpInside();
  void onRecordTouchOutSide();
  void onCancel();

  const std::shared_ptr<ui::View>& viewRecord() const { return viewRecord_; }
  const std::shared_ptr<ui::ImageView>& imageIcon() const { return imageIcon_; }
  const std::shared_ptr<ui::ImageView>& imageDelete() const { return imageDelete_; }
  const std::shared_ptr<ui::Label>& labelTime() const { return labelTime_; }
  const std::shared_ptr<ui::Label>& labelMsg() const { return labelMsg_; }
  const std::shared_ptr<ui::Button>& btnRecord() const { return btnRecord_; }
  const std::shared_ptr<QVAudioRecord>& recorder() const { return recorder_; }

  // "%02d:%02d" of whole seconds.
  static std::string timeText(int seconds);

 private:
  void tick();
  // Stops everything; keep: the recording stays (it was delivered), else it is deleted.
  void end(bool keep);

  std::weak_ptr<SVFDRecordViewDelegate> delegate_;
  std::shared_ptr<ui::View> viewRecord_;
  std::shared_ptr<ui::ImageView> imageIcon_;
  std::shared_ptr<ui::ImageView> imageDelete_;
  std::shared_ptr<ui::Label> labelTime_;
  std::shared_ptr<ui::Label> labelMsg_;
  std::shared_ptr<ui::Button> btnRecord_;
  std::shared_ptr<QVAudioRecord> recorder_;
  std::shared_ptr<rt::Timer> timer_;
};
