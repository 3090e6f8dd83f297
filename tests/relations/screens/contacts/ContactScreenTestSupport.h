#pragma once

// The fixture of the contacts screens' tests: the screen fixture with the
// relation routes of the stand-in, a second account with the demo relations
// between the two, friends a test seeds straight into the relation store,
// and the screens the contacts screens open, installed as the client does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/runtime/dispatch/Clock.h"
#include "relations/list/SVListDB.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/contacts/SVURContactCell.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace contacts_test {

class ContactScreenTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    relation_screens_test::installOpenedScreens();
    routes = backend::RelationRoutes::install(*server);
    backend::BackendUser account;
    account.userName = "classmate";
    account.password = "secret";
    account.realName = "王小明";
    classmate = server->data().addUser(account);
    myId = std::to_string(pupil.userId);
  }
  void TearDown() override {
    rt::Clock::shared().setManual(false);
    ScreenTest::TearDown();
  }

  static std::shared_ptr<SVFriendModel> person(long long id, const std::string& name, const std::string& avatar = {}) {
    rt::Json dict = {{"userId", std::to_string(id)}, {"userName", name}};
    if (!avatar.empty()) dict["avatar"] = avatar;
    auto model = SVFriendModel::createWithDictionary(dict);
    model->groupId = SVFriendModel::kFriendsList;
    return model;
  }
  // Stores people as the signed-in user's friends.
  static void seedFriends(const std::vector<std::shared_ptr<SVFriendModel>>& people) {
    auto list = SVModel::make<SVFriendModels>();
    for (const auto& one : people) list->items().push_back(one);
    ASSERT_TRUE(SVListDB::shareListDB()->replaceListWithFriends(SVFriendModel::kFriendsList, list));
  }

  // Makes the contacts screen by its registered name, in `mode`, and waits
  // for its first load.
  std::shared_ptr<SVURContactViewController> open(
      int mode, const std::function<void(SVURContactViewController&)>& setUp = {}) {
    auto screen = std::dynamic_pointer_cast<SVURContactViewController>(
        rt::ClassRegistry::shared().create(SVURContactViewController::kClassName));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->type = mode;
    if (setUp) setUp(*screen);
    show(screen);
    EXPECT_TRUE(pumpUntil([&] { return screen->loadsApplied() >= 1; }));
    rt::RunLoop::main().drain();
    return screen;
  }
  // Waits for one more load than `before`.
  bool reloaded(const SVURContactViewController& screen, int before) {
    const bool done = pumpUntil([&] { return screen.loadsApplied() > before; });
    rt::RunLoop::main().drain();
    return done;
  }

  // Names of the rows of a section, from the cells the table gives.
  static std::vector<std::string> rowNames(SVURContactViewController& screen, int section) {
    std::vector<std::string> names;
    auto& table = *screen.tableView();
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      auto cell = std::dynamic_pointer_cast<SVURContactCell>(
          screen.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, section)));
      names.push_back(cell ? cell->nameLabel()->text() : "?");
    }
    return names;
  }
  // The index path of the person row showing `name`.
  static std::optional<ui::IndexPath> pathOf(SVURContactViewController& screen, const std::string& name) {
    auto& table = *screen.tableView();
    for (int section = 1; section < table.numberOfSections(); section += 2) {
      const auto names = rowNames(screen, section);
      for (std::size_t row = 0; row < names.size(); ++row)
        if (names[row] == name) return ui::IndexPath::indexPathForRow(static_cast<int>(row), section);
    }
    return std::nullopt;
  }
  // Taps the row as the user's finger would (the table's tap driver), after
  // scrolling it into view.
  void tapRow(SVURContactViewController& screen, const ui::IndexPath& path) {
    auto& table = *screen.tableView();
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    ASSERT_NE(table.cellForRowAtIndexPath(path), nullptr);
    ASSERT_TRUE(table.tapRow(path));
    rt::RunLoop::main().drain();
  }
  void tapName(SVURContactViewController& screen, const std::string& name) {
    auto path = pathOf(screen, name);
    ASSERT_TRUE(path.has_value()) << name;
    tapRow(screen, *path);
  }
  bool checked(SVURContactViewController& screen, const std::string& name) {
    auto path = pathOf(screen, name);
    if (!path) return false;
    auto cell = std::dynamic_pointer_cast<SVURContactCell>(
        screen.cellForRowAtIndexPath(*screen.tableView(), *path));
    return cell && cell->flag() && cell->selectImage() &&
           cell->selectImage()->image()->name().find("dispose_push") != std::string::npos;
  }
  InformationScreenInputs* topInformation() { return topInputs<InformationScreenInputs>(); }
  ConversationScreenInputs* topConversation() { return topInputs<ConversationScreenInputs>(); }
  // The last line of a conversation in the chat store ("" when it has none).
  static std::string lastLine(const std::string& id, int chatType) {
    auto session = SVCHChatDbOperation::sharedOperation()->getSessionHistoryWithFromId(
        static_cast<int32_t>(std::stol(id)), chatType);
    return session ? session->msgContent : std::string();
  }
  std::shared_ptr<backend::RelationRoutes> routes;
  backend::BackendUser classmate;
  std::string myId;
};

}  // namespace contacts_test
