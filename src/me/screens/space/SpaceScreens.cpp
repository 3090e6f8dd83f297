/*
 * Makes the space screens creatable by class name. Each entry pairs a name with a factory that
 * builds a new controller per call, returned as the registry's common base rt::Object.
 */
#include "me/screens/space/SpaceScreens.h"

#include "common/navigation/BlogDetailInputs.h"
#include "me/screens/space/SVMSMeBlogDetailViewController.h"
#include "me/screens/space/SVMSMeInfoViewController.h"
#include "me/screens/space/SVMSPhotoListViewController.h"
#include "me/space/SpaceModels.h"
#include "platform/runtime/core/Object.h"

void registerSpaceScreens() {
  me::registerSpaceModels();
  auto& registry = rt::ClassRegistry::shared();
  registry.registerClass(SVMSMeInfoViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMSMeInfoViewController>());
  });
  registry.registerClass(SVMSPhotoListViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMSPhotoListViewController>());
  });
  // The name comes from BlogDetailInputs rather than from the controller, so whoever opens this
  // page must look it up by that same constant.
  registry.registerClass(BlogDetailInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMSMeBlogDetailViewController>());
  });
}
