#pragma once

// The fixture of the search screens' tests: the relation screen fixture (the
// relation search routes of the stand-in) with the relation and contact
// routes beside it, and the screens the search screens open, installed as the
// client does (a recording page for those of areas not built yet).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/navigation/InformationScreenInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationController.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/search/SearchScreens.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace search_screens_test {

class SearchScreenTest : public relation_screens_test::RelationScreenTest {
 protected:
  void SetUp() override {
    RelationScreenTest::SetUp();
    relation_screens_test::installOpenedScreens();
    relation_screens_test::registerScreensOfOtherAreas();
    relations = backend::RelationRoutes::install(*server);
    myId = std::to_string(pupil.userId);
  }

  InformationScreenInputs* topInformation() { return topInputs<InformationScreenInputs>(); }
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
