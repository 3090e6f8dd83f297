#pragma once

// SVCSPlayAudioSingleton: what every remote audio button (SVCSAudioView)
// shares, so that at most one item plays at a time: the one player and the
// view that owns it, the button bound to it, the progress ring and its 0.1 s
// timer, the download indicator, the tag of the latest download and whether
// playback was stopped since the last tap. The ring and the indicator are
// made once and moved from button to button.
//
// One per process (sharePlayView), reset with the other singletons in tests.
// Main thread only.

#include <memory>

#include "platform/audio/AudioPlayer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"

namespace rt {
class Timer;
}
class MyIndicatorView;
class SVKECSmyCircle;
class SVCSAudioView;

class SVCSPlayAudioSingleton {
 public:
  static std::shared_ptr<SVCSPlayAudioSingleton> sharePlayView();
  // The next download tag: 1 for the first download of the process.
  int getRequetTag() { return ++lastRequestTag_; }

  // Starts the ring's timer again: a tick every 0.1 s.
  void restartTimer();
  void stopTimer();
  bool timerRunning() const;
  // The ring on the button (made with the button's bounds the first time).
  void putCircleOn(const std::shared_ptr<ui::Button>& button);
  void takeCircleOff();
  // The indicator turning on the button (made with its bounds the first time).
  void putLogoOn(const std::shared_ptr<ui::Button>& button);
  void takeLogoOff();
  // The timer's tick: the ring shows the position over the duration.
  void updateProgress();

  std::shared_ptr<audio::AudioPlayer> player;
  // The view whose bytes the player plays; it is the player's delegate while bound.
  std::weak_ptr<SVCSAudioView> playerOwner;
  std::weak_ptr<ui::Button> playButton;
  std::shared_ptr<SVKECSmyCircle> circle;
  std::shared_ptr<MyIndicatorView> logo;
  std::shared_ptr<ui::Image> normalImage;
  bool cancel = false;
  int LoadAudioTag = 0;

 private:
  std::shared_ptr<rt::Timer> timer_;
  int lastRequestTag_ = 0;
};
