#pragma once

// AudioSession: the phone's shared audio session: whether it is active and
// which category it is in ("AVAudioSessionCategoryPlayAndRecord" while
// recording, "AVAudioSessionCategorySoloAmbient" otherwise). On this machine
// it only keeps what it is told, so tests can see what the client asked.
// Process-wide, thread-safe; a reset (rt::Singletons) makes it inactive in
// the solo-ambient category.

#include <mutex>
#include <string>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace media {

inline constexpr const char* kAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
inline constexpr const char* kAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";

class AudioSession {
 public:
  static AudioSession& sharedInstance();

  void setActive(bool active);
  bool isActive();
  void setCategory(const std::string& category);
  std::string category();

 private:
  friend AudioSession& rt::untilExit<AudioSession>();
  AudioSession();

  std::mutex mutex_;  // guards everything below
  bool active_ = false;
  std::string category_ = kAudioSessionCategorySoloAmbient;
  rt::ResetHook resetHook_;
};

}  // namespace media
