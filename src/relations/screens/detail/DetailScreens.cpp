#include "relations/screens/detail/DetailScreens.h"

#include "platform/runtime/core/Object.h"
#include "relations/screens/detail/SVURInformationVC.h"
#include "relations/screens/groups/SVURPersonSignViewController.h"
#include "relations/screens/verify/SVURVerifyViewController.h"

void registerDetailScreens() {
  rt::ClassRegistry::shared().registerClass(SVURInformationVC::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURInformationVC>());
  });
  // The multi-line text editor, which the profile editor pushes for the signature.
  rt::ClassRegistry::shared().registerClass(PersonSignInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURPersonSignViewController>());
  });
  // The verification request, which a personal space's "加为好友" pushes.
  rt::ClassRegistry::shared().registerClass(VerifyScreenInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURVerifyViewController>());
  });
}
