/*
 * Answers who is signed in by asking an installed provider function, kept in a process-wide slot
 * behind a mutex. With no provider, or after a singleton reset, the answer is nobody.
 */
#include "foundation/session/SVCurrentUser.h"

#include <memory>
#include <mutex>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct ProviderSlot {
  std::mutex mutex;  // guards provider
  std::shared_ptr<const SVCurrentUser::Provider> provider;
};

ProviderSlot& slot() {
  return rt::untilExit<ProviderSlot>();
}

}  // namespace

void SVCurrentUser::installProvider(Provider provider) {
  auto& s = slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  bool wasEmpty = s.provider == nullptr;
  s.provider = provider ? std::make_shared<const Provider>(std::move(provider)) : nullptr;
  // Swapping one provider for another relies on the hook already registered; a reset empties the
  // slot, so the next install registers again.
  if (wasEmpty && s.provider) {
    rt::Singletons::registerReset([] {
      auto& reset = slot();
      std::lock_guard<std::mutex> lock(reset.mutex);
      reset.provider.reset();
    });
  }
}

std::optional<std::string> SVCurrentUser::currentUserId() {
  std::shared_ptr<const Provider> provider;
  {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    // The shared copy keeps the provider alive through the call even if another thread replaces it
    // meanwhile.
    provider = s.provider;
  }
  if (!provider) return std::nullopt;
  // Called outside the lock: the provider may itself reach the user defaults.
  std::optional<std::string> id = (*provider)();
  if (id && id->empty()) return std::nullopt;
  return id;
}
