/*
 * Puts three me screens into the shared class registry under the class names of their inputs, so
 * that other areas can create them by name, and hands the shell's hooks to the me manager.
 */
#include "me/screens/MeScreens.h"

#include <utility>

#include "common/navigation/FavoritesScreenInputs.h"
#include "common/navigation/QRCodePageInputs.h"
#include "common/navigation/ShakeScreenInputs.h"
#include "me/screens/favourites/QVStoreViewController.h"
#include "me/screens/qr/SVMSQRCodeViewController.h"
#include "me/screens/shake/SVShockViewController.h"
#include "platform/runtime/core/Object.h"

namespace {

template <class Screen>
void registerOnce(const std::string& name) {
  auto& registry = rt::ClassRegistry::shared();
  // A name that is already registered keeps its first factory, which makes repeated calls
  // harmless.
  if (registry.isRegistered(name)) return;
  registry.registerClass(name, [] { return std::static_pointer_cast<rt::Object>(ui::ViewController::make<Screen>()); });
}

}  // namespace

void registerMeScreens(me::MeShellHooks hooks) {
  // A call without raiseAppEvent, such as one with the default argument, leaves the installed
  // hooks as they are.
  if (hooks.raiseAppEvent) me::MeManager::installShellHooks(std::move(hooks));
  registerOnce<SVMSQRCodeViewController>(QRCodePageInputs::kScreen.className());
  registerOnce<QVStoreViewController>(FavoritesScreenInputs::kScreen.className());
  registerOnce<SVShockViewController>(ShakeScreenInputs::kScreen.className());
}
