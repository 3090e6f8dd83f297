/*
 * Keeps one process-wide pointer behind a mutex; installed() hands out a shared copy, so a
 * caller's object stays alive even if another thread installs a replacement meanwhile.
 */
#include "chat/store/ChatRelationNames.h"

#include <mutex>

namespace {

struct InstalledNames {
  std::mutex mutex;  // guards names
  std::shared_ptr<ChatRelationNames> names;
};

InstalledNames& installedNames() {
  static InstalledNames installed;
  return installed;
}

}  // namespace

void ChatRelationNames::install(std::shared_ptr<ChatRelationNames> names) {
  auto& slot = installedNames();
  std::lock_guard lock(slot.mutex);
  slot.names = std::move(names);
}

std::shared_ptr<ChatRelationNames> ChatRelationNames::installed() {
  auto& slot = installedNames();
  std::lock_guard lock(slot.mutex);
  return slot.names;
}
