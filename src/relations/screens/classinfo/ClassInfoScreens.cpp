/*
 * Fills the shared class registry, so that a page or a record can be created from its name.
 */
#include "relations/screens/classinfo/ClassInfoScreens.h"

#include "platform/runtime/core/Object.h"
#include "relations/screens/classinfo/SVMSClassListViewController.h"
#include "relations/screens/classinfo/SVMSclassInfoModel.h"

void registerClassInfoScreens() {
  auto& registry = rt::ClassRegistry::shared();
  // The page needs a factory that goes through ViewController::make; the model is registered by
  // type.
  registry.registerClass(SVMSClassListViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMSClassListViewController>());
  });
  registry.registerClass<SVMSclassInfoModel>("SVMSclassInfoModel");
}
