/*
 * Keeps an active flag and a category behind one mutex, in a single object that sharedInstance()
 * hands out after arming its reset hook.
 */
#include "platform/media/AudioSession.h"

namespace media {

AudioSession::AudioSession()
    : resetHook_([this] {
        std::lock_guard lock(mutex_);
        active_ = false;
        category_ = kAudioSessionCategorySoloAmbient;
      }) {}

AudioSession& AudioSession::sharedInstance() {
  auto& session = rt::untilExit<AudioSession>();
  session.resetHook_.arm();
  return session;
}

void AudioSession::setActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
}

bool AudioSession::isActive() {
  std::lock_guard lock(mutex_);
  return active_;
}

void AudioSession::setCategory(const std::string& category) {
  std::lock_guard lock(mutex_);
  category_ = category;
}

// Returned as a copy made under the lock, since a reference would be read after the lock is gone.
std::string AudioSession::category() {
  std::lock_guard lock(mutex_);
  return category_;
}

}  // namespace media
