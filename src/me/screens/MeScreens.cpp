#include "me/screens/MeScreens.h"

#include <utility>

#include "common/navigation/QRCodePageInputs.h"
#include "me/screens/qr/SVMSQRCodeViewController.h"
#include "platform/runtime/core/Object.h"

void registerMeScreens(me::MeShellHooks hooks) {
  if (hooks.raiseAppEvent) me::MeManager::installShellHooks(std::move(hooks));
  auto& registry = rt::ClassRegistry::shared();
  if (registry.isRegistered(QRCodePageInputs::kScreen.className())) return;
  registry.registerClass(QRCodePageInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMSQRCodeViewController>());
  });
}
