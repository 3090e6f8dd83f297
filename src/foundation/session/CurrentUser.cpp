#include "foundation/session/CurrentUser.h"

#include <memory>
#include <mutex>

#include "foundation/files/SafePathName.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct ProviderSlot {
  std::mutex mutex;  // guards provider
  std::shared_ptr<const CurrentUser::Provider> provider;
};

ProviderSlot& slot() {
  return rt::untilExit<ProviderSlot>();
}

}  // namespace

void CurrentUser::installProvider(Provider provider) {
  auto& s = slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  bool wasEmpty = s.provider == nullptr;
  s.provider = provider ? std::make_shared<const Provider>(std::move(provider)) : nullptr;
  if (wasEmpty && s.provider) {
    rt::Singletons::registerReset([] {
      auto& reset = slot();
      std::lock_guard<std::mutex> lock(reset.mutex);
      reset.provider.reset();
    });
  }
}

std::optional<std::string> CurrentUser::currentUserId() { return UserSession::currentUserId(); }

std::optional<std::optional<std::string>> CurrentUser::provided() {
  std::shared_ptr<const Provider> provider;
  {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    provider = s.provider;
  }
  if (!provider) return std::nullopt;
  // Called outside the lock: the provider may itself reach the user defaults.
  std::optional<std::string> id = (*provider)();
  // An id that would leave its folder names nobody: no store or folder is
  // ever made from it.
  if (id && !SafePathName::isSafeSegment(*id)) id.reset();
  return std::optional<std::optional<std::string>>(std::move(id));
}
