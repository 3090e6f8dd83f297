/*
 * Fills the shared class registry with one factory per screen, so that a screen can be made from
 * its name alone. Each registered name comes from a constant, which keeps it the same for whoever
 * uses that constant.
 */
#include "relations/screens/contacts/ContactsScreens.h"

#include "relations/screens/classes/SVURClassController.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "relations/screens/legacy/SVGroupListViewController.h"
#include "relations/screens/members/SVURMemberListController.h"
#include "relations/screens/notice/SVURNewFriendController.h"

namespace {

// The factory captures nothing and makes a new T at each call. T must be a view controller that
// also converts to rt::Object, the type handed back.
template <typename T>
void registerContactsScreen(const std::string& name) {
  rt::ClassRegistry::shared().registerClass(name, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<T>());
  });
}

}  // namespace

void registerContactsScreens() {
  registerContactsScreen<SVURContactViewController>(SVURContactViewController::kClassName);
  registerContactsScreen<SVURMemberListController>(SVURMemberListController::kClassName);
  registerContactsScreen<SVURClassController>(SVURClassController::kClassName);
  registerContactsScreen<SVURNewFriendController>(ContactsScreenInputs::kNewFriend);
  registerContactsScreen<SVGroupListViewController>(GroupListInputs::kGroupList.className());
}
