#include "platform/runtime/dispatch/ResetHook.h"

#include "platform/runtime/core/Singletons.h"

namespace rt {

ResetHook::ResetHook(std::function<void()> onReset) : onReset_(std::move(onReset)) {}

void ResetHook::arm() {
  if (armed_.exchange(true)) return;
  Singletons::registerReset([this] {
    // Disarm first: whatever the reset touches may reach the singleton and arm it anew.
    armed_ = false;
    onReset_();
  });
}

}  // namespace rt
