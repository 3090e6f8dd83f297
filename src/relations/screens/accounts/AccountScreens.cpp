/*
 * Ties class names to page factories, so that callers can create these screens through the shared
 * registry without including their headers. The class pages are added by their own registration
 * function.
 */
#include "relations/screens/accounts/AccountScreens.h"

#include "platform/runtime/core/Object.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"
#include "relations/screens/accounts/SVURServiceController.h"
#include "relations/screens/accounts/SVURpublicHistoryViewController.h"
#include "relations/screens/classinfo/ClassInfoScreens.h"

void registerAccountScreens() {
  auto& registry = rt::ClassRegistry::shared();
  registry.registerClass(SVURServiceController::kClassName, [] {
    // The lambda runs when a page is requested, so registering builds no screen; the cast gives
    // the registry its common rt::Object type.
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURServiceController>());
  });
  registry.registerClass(SVURPublicCodeSearchController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURPublicCodeSearchController>());
  });
  registry.registerClass(SVURpublicHistoryViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURpublicHistoryViewController>());
  });
  registerClassInfoScreens();
}
