#include "english/readaloud/ReadAloudSettings.h"

#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace {

struct ReadAloudSettingsSlot {
  ReadAloudSettingsSlot()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          appKey = ReadAloudSettings::kDefaultAppKey;
        }) {}

  std::mutex mutex;  // guards appKey
  std::string appKey = ReadAloudSettings::kDefaultAppKey;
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
