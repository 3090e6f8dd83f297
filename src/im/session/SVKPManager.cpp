#include "im/session/SVKPManager.h"

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace {

struct ManagerSlot {
  std::mutex mutex;  // guards manager
  std::shared_ptr<SVKPManager> manager;
};

ManagerSlot& slot() {
  static auto* leaked = new ManagerSlot();  // process-wide, never destroyed
  return *leaked;
}

}  // namespace

std::shared_ptr<SVKPManager> SVKPManager::sharedInstance() {
  auto& s = slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (!s.manager) {
    s.manager = std::make_shared<SVKPManager>();
    rt::Singletons::registerReset([] {
      std::shared_ptr<SVKPManager> old;
      {
        std::lock_guard<std::mutex> lock(slot().mutex);
        old.swap(slot().manager);
      }
    });
  }
  return s.manager;
}

void SVKPManager::initializeWithAppkey(std::int32_t clientID, const std::string& clientKey,
                                       std::int32_t terminalType) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setInteger(kAppIDKey, clientID);
  defaults.setInteger(kTerminalTypeKey, terminalType);
  defaults.setString(kClientKeyKey, clientKey);
  defaults.synchronize();
}

std::int32_t SVKPManager::clientID() const {
  return static_cast<std::int32_t>(rt::UserDefaults::standard().integerForKey(kAppIDKey));
}

std::string SVKPManager::clientKey() const {
  return rt::UserDefaults::standard().stringForKey(kClientKeyKey).value_or("");
}

std::int32_t SVKPManager::terminalType() const {
  return static_cast<std::int32_t>(rt::UserDefaults::standard().integerForKey(kTerminalTypeKey));
}
