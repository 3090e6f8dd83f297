/*
 * Keeps one process-wide implementation behind a mutex: install() replaces it, and installed()
 * hands out a shared pointer, so a caller that already holds the old one can finish with it after
 * a replacement.
 */
#include "chat/manager/ChatRelationSide.h"

#include <mutex>

#include "platform/runtime/core/UntilExit.h"

namespace chat {
namespace {

struct InstalledSide {
  std::mutex mutex;  // guards side
  std::shared_ptr<ChatRelationSide> side;
};

InstalledSide& installedSide() { return rt::untilExit<InstalledSide>(); }

}  // namespace

void ChatRelationSide::install(std::shared_ptr<ChatRelationSide> side) {
  auto& slot = installedSide();
  std::lock_guard lock(slot.mutex);
  slot.side = std::move(side);
}

std::shared_ptr<ChatRelationSide> ChatRelationSide::installed() {
  auto& slot = installedSide();
  std::lock_guard lock(slot.mutex);
  return slot.side;
}

}  // namespace chat
