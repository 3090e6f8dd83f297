#include "friendzone/screens/FriendZoneScreens.h"

#include "friendzone/screens/album/SVFZAssetPickerController.h"
#include "friendzone/screens/album/SVFZPickImageBrowserViewController.h"
#include "platform/runtime/core/Object.h"

void registerFriendZoneScreens() {
  auto& registry = rt::ClassRegistry::shared();
  registry.registerClass(AssetPickerInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZAssetPickerController>());
  });
  registry.registerClass(PickImageBrowserInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZPickImageBrowserViewController>());
  });
}
