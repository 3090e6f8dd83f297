/*
 * Hands addresses to a replaceable opener and records the non-empty ones, keeping both in one
 * process-wide state behind a mutex until the reset hook empties it.
 */
#include "common/web/SystemBrowser.h"

#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace {

struct SystemBrowserState {
  std::mutex mutex;  // guards opener and opened
  SystemBrowser::Opener opener;
  std::vector<std::string> opened;
  rt::ResetHook hook{[] {
    auto& state = rt::untilExit<SystemBrowserState>();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.opener = nullptr;
    state.opened.clear();
  }};
};

SystemBrowserState& systemBrowserState() {
  auto& state = rt::untilExit<SystemBrowserState>();
  state.hook.arm();
  return state;
}

}  // namespace

void SystemBrowser::installOpener(Opener opener) {
  auto& state = systemBrowserState();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.opener = std::move(opener);
}

bool SystemBrowser::openURL(const std::string& url) {
  if (url.empty()) return false;
  // Copied out under the lock and called after its release: std::mutex is not recursive, so an
  // opener that called back into this class would otherwise deadlock. With no opener installed the
  // address is still recorded and the result is true.
  Opener opener;
  {
    auto& state = systemBrowserState();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.opened.push_back(url);
    opener = state.opener;
  }
  if (opener) opener(url);
  return true;
}

std::vector<std::string> SystemBrowser::openedURLs() {
  auto& state = systemBrowserState();
  std::lock_guard<std::mutex> guard(state.mutex);
  return state.opened;
}
