#include "relations/screens/detail/DetailScreens.h"

#include "platform/runtime/core/Object.h"
#include "relations/screens/detail/SVURInformationVC.h"

void registerDetailScreens() {
  rt::ClassRegistry::shared().registerClass(SVURInformationVC::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURInformationVC>());
  });
}
