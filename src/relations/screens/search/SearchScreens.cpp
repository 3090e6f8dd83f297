/*
 * Ties each search screen's class name to a factory, so that code holding just the name can make
 * the screen without including its header.
 */
#include "relations/screens/search/SearchScreens.h"

#include "platform/runtime/core/Object.h"
#include "relations/screens/search/SVURAddFriendVC.h"
#include "relations/screens/search/SVURAddFriendViewController.h"
#include "relations/screens/search/SVURSearchAllTypeRelation.h"
#include "relations/screens/search/SVSearchFriendViewController.h"

namespace {

// The factory runs make<T>() on every call, so each request yields a new controller, returned as
// the rt::Object base that the factories share.
template <typename T>
void registerSearchScreen(const std::string& name) {
  rt::ClassRegistry::shared().registerClass(name, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<T>());
  });
}

}  // namespace

void registerSearchScreens() {
  registerSearchScreen<SVURAddFriendVC>(SVURAddFriendVC::kClassName);
  registerSearchScreen<SVURSearchAllTypeRelation>(SVURSearchAllTypeRelation::kClassName);
  registerSearchScreen<SVURAddFriendViewController>(SVURAddFriendViewController::kClassName);
  registerSearchScreen<SVSearchFriendViewController>(SVSearchFriendViewController::kClassName);
}
