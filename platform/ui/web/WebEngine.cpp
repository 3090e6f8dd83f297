/*
 * Keeps the one installed engine in a process-wide slot, where install, installed and the reset
 * hook each take the mutex before touching it. installed() hands out a shared pointer, so a
 * caller's engine stays alive even if a reset or another install empties or replaces the slot
 * meanwhile.
 */
#include "platform/ui/web/WebEngine.h"

#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace ui {
namespace {

struct InstalledWebEngine {
  std::mutex mutex;
  std::shared_ptr<WebEngine> engine;  // guarded by mutex
  rt::ResetHook hook{[this] {
    std::lock_guard lock(mutex);
    engine.reset();
  }};
};

InstalledWebEngine& installedWebEngine() {
  auto& slot = rt::untilExit<InstalledWebEngine>();
  slot.hook.arm();
  return slot;
}

}  // namespace

void WebEngine::install(std::shared_ptr<WebEngine> engine) {
  auto& slot = installedWebEngine();
  std::lock_guard lock(slot.mutex);
  slot.engine = std::move(engine);
}

std::shared_ptr<WebEngine> WebEngine::installed() {
  auto& slot = installedWebEngine();
  std::lock_guard lock(slot.mutex);
  return slot.engine;
}

}  // namespace ui
