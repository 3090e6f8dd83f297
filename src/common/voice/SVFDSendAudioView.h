#pragma once

// SVFDSendAudioView: the preview of a just-recorded voice note inside a
// composer: one button that plays and stops the note (its title the seconds,
// "%02d\"": the length at rest, the position while playing) and a close
// button that removes the preview and tells the delegate.
//
// Made with audioView() or audioViewWithRecord(); owned by its superview; the
// delegate is held weakly. Main thread only: the 0.3 s tick and the player's
// finish come on the main queue. A note that does not decode plays nothing.

#include <memory>
#include <string>

#include "common/voice/QVAudioRecord.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVFDSendAudioViewDelegate {
 public:
  virtual ~SVFDSendAudioViewDelegate() = default;
  virtual void onSendAudioVieClose() = 0;
};

class SVFDSendAudioView : public ui::View, public audio::AudioPlayerDelegate {
 public:
  static constexpr double kTick = 0.3;

  static std::shared_ptr<SVFDSendAudioView> audioView();
  static std::shared_ptr<SVFDSendAudioView> audioViewWithRecord(const std::shared_ptr<QVAudioRecord>& record);
  std::string className() const override { return "SVFDSendAudioView"; }
  void initWithFrame(const ui::Rect& frame) override;
  ~SVFDSendAudioView() override;

  const std::shared_ptr<QVAudioRecord>& record() const { return record_; }
  // Keeps the note and shows its length.
  void setRecord(const std::shared_ptr<QVAudioRecord>& record);
  // Keeps a note known by its file, whose record counted no frames, and
  // shows the length measured while it was recorded.
  void setRecord(const std::shared_ptr<QVAudioRecord>& record, double seconds);
  void setDelegate(const std::shared_ptr<SVFDSendAudioViewDelegate>& delegate) { delegate_ = delegate; }

  void onPlayTouch();
  void onClose();
  void play();
  void stop();
  bool isPlaying() const { return player_ && player_->isPlaying(); }

  const std::shared_ptr<ui::Button>& btnPlay() const { return btnPlay_; }
  const std::shared_ptr<ui::Button>& btnClose() const { return btnClose_; }
  int index() const { return index_; }

  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

  // "%02d\"" of whole seconds.
  static std::string secondsText(double seconds);

 private:
  void tick();
  void showFrame(int frame);

  std::weak_ptr<SVFDSendAudioViewDelegate> delegate_;
  std::shared_ptr<ui::Button> btnPlay_;
  std::shared_ptr<ui::Button> btnClose_;
  std::shared_ptr<rt::Timer> timer_;
  std::shared_ptr<audio::AudioPlayer> player_;
  std::shared_ptr<QVAudioRecord> record_;
  int index_ = 0;
};
