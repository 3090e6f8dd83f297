#include "relations/screens/contacts/ContactsScreens.h"

#include "relations/screens/contacts/SVURContactViewController.h"

void registerContactsScreens() {
  rt::ClassRegistry::shared().registerClass(SVURContactViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVURContactViewController>());
  });
}
