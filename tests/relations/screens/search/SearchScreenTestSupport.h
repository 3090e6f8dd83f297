#pragma once

// The fixture of the search screens' tests: the relation screen fixture (the
// relation search routes of the stand-in) with the relation and contact
// routes beside it, the search screens registered by name, and recording
// stand-ins registered under the names of the screens of other areas that the
// search screens open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationController.h"
#include "common/navigation/InformationScreenInputs.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/search/SearchScreens.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace search_screens_test {

// Stands for a screen opened by class name; keeps what it was given.
class OpenedScreen : public ui::ViewController, public ContactsScreenInputs {
 public:
  std::string className() const override { return name; }

  std::string name;
};

// Stands for the detail page; keeps what its opener set.
class OpenedInformation : public ui::ViewController, public InformationScreenInputs {
 public:
  std::string className() const override { return kClassName; }
};

inline const std::vector<std::string>& standInNames() {
  static const std::vector<std::string> names = {
      ContactsScreenInputs::kClassList, "SVURPublicCodeSearchController",
      "SVBindPhoneNumberViewController", "SVMSMeInfoViewController"};
  return names;
}

class SearchScreenTest : public relation_screens_test::RelationScreenTest {
 protected:
  void SetUp() override {
    RelationScreenTest::SetUp();
    registerSearchScreens();
    for (const auto& className : standInNames()) {
      rt::ClassRegistry::shared().registerClass(className, [className] {
        auto screen = ui::ViewController::make<OpenedScreen>();
        screen->name = className;
        return std::static_pointer_cast<rt::Object>(screen);
      });
    }
    rt::ClassRegistry::shared().registerClass<OpenedInformation>(InformationScreenInputs::kClassName);
    relations = backend::RelationRoutes::install(*server);
    myId = std::to_string(pupil.userId);
  }

  // The screen on top of the navigation stack, once pushes have settled.
  std::shared_ptr<ui::ViewController> top() {
    rt::RunLoop::main().drain();
    return navigation->topViewController();
  }
  std::shared_ptr<OpenedScreen> topOpened() { return std::dynamic_pointer_cast<OpenedScreen>(top()); }
  std::shared_ptr<OpenedInformation> topInformation() { return std::dynamic_pointer_cast<OpenedInformation>(top()); }
  // The message of the alert shown last ("" when none).
  static std::string lastMessage() {
    auto alert = lastAlert();
    return alert ? alert->message() : std::string();
  }
  static void dismissAlerts() {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }
  std::size_t callCount(const std::string& path) { return server->log().entriesFor(path).size(); }

  std::shared_ptr<backend::RelationRoutes> relations;
  std::string myId;
};

}  // namespace search_screens_test
