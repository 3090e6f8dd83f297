/*
 * Keeps the app key and two optional base addresses in one process-wide slot, read and written
 * under its mutex. An empty base means "not set": the getter then builds the address from the
 * current API host on each call, so it follows a change of that host. spokenWorkURL builds on
 * whatever audioBaseURL answers.
 */
#include "english/readaloud/ReadAloudSettings.h"

#include <mutex>

#include "english/session/EnglishHosts.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace {

struct ReadAloudSettingsSlot {
  ReadAloudSettingsSlot()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          appKey = ReadAloudSettings::kDefaultAppKey;
          fileBase.clear();
          audioBase.clear();
        }) {}

  std::mutex mutex;  // guards everything below
  std::string appKey = ReadAloudSettings::kDefaultAppKey;
  std::string fileBase;
  std::string audioBase;
  // Declared last, so it is constructed after the mutex and texts its callback touches, and
  // destroyed before them.
  rt::ResetHook resetHook;
};

ReadAloudSettingsSlot& slot() {
  auto& s = rt::untilExit<ReadAloudSettingsSlot>();
  s.resetHook.arm();
  return s;
}

}  // namespace

std::string ReadAloudSettings::appKey() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  return s.appKey;
}

void ReadAloudSettings::setAppKey(std::string key) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  s.appKey = std::move(key);
}

std::string ReadAloudSettings::fileBaseURL() {
  {
    // The lock ends with this block, so the mutex is not held while EnglishHosts is asked below.
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    if (!s.fileBase.empty()) return s.fileBase;
  }
  return EnglishHosts::current().apiBaseURL + "/kelpa";
}

std::string ReadAloudSettings::audioBaseURL() {
  {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    if (!s.audioBase.empty()) return s.audioBase;
  }
  return EnglishHosts::current().apiBaseURL + "/redoziruziz/";
}

std::string ReadAloudSettings::spokenWorkURL(const std::string& name) {
  // The audio host's address: scheme, host and port, without its path.
  std::string base = audioBaseURL();
  const auto scheme = base.find("://");
  const auto path = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (path != std::string::npos) base.resize(path);
  // Case counts: "a.mp3" stays as it is, "a.MP3" becomes "a.MP3.mp3". The length test also makes a
  // bare ".mp3" count as a name without extension.
  const bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0;
  return base + "/listener_spoken_work/" + name + (hasExtension ? "" : ".mp3");
}

// Both bases change under one lock, and each call replaces both: passing an empty text for one
// drops its earlier setting.
void ReadAloudSettings::setAudioHosts(std::string fileBaseURL, std::string audioBaseURL) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  s.fileBase = std::move(fileBaseURL);
  s.audioBase = std::move(audioBaseURL);
}
