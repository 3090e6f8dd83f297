/*
 * Puts people into the relation store, opens the member list on them and reads or taps its rows by
 * name. Seeding normally comes before openList, because the screen makes its first load when it is
 * shown; people stored later appear only after another load, which reloadedList waits for by
 * comparing loadsApplied with an earlier count. The row helpers ask the screen's own data source
 * methods, so they also see rows that are scrolled out of view, while taps go through the table
 * itself.
 */
#pragma once

// The member list's fixture: the contacts screens' fixture, with lists a
// test seeds straight into the relation store and the member list opened by
// its registered class name.

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/members/SVURMemberListController.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {

class MemberListTest : public ContactScreenTest {
 protected:
  struct Member {
    long long id;
    std::string name;
    // A role left null is not written to the dictionary at all, which lets a test seed a member
    // without one. Being Json, a role can be a number or text such as "3".
    rt::Json userRole = nullptr;
    rt::Json groupRole = nullptr;
  };

  // Stores the people as the members of list `listId` of kind `listType`
  // (0 family, 1 group, 4 class).
  static void seedMembers(const std::string& listId, int listType, const std::vector<Member>& people) {
    auto list = SVModel::make<SVFriendModels>();
    for (const auto& one : people) {
      rt::Json dict = {{"userId", std::to_string(one.id)}, {"userName", one.name}};
      if (!one.userRole.is_null()) dict["userRole"] = one.userRole;
      if (!one.groupRole.is_null()) dict["role"] = one.groupRole;
      auto model = SVFriendModel::createWithDictionary(dict);
      // The family has no model to take an id from; the tests seed it under list id "-1" with kind
      // 0.
      model->groupId = listId;
      model->groupOrClassType = listType;
      list->items().push_back(model);
    }
    // A fatal assertion leaves only this helper, so the calling test runs on after a failed
    // insert.
    ASSERT_TRUE(SVListDB::shareListDB()->insertFriendsWithFriends(list));
  }
  static std::shared_ptr<SVModelClassInfo> classInfo(const std::string& id, int classType = 2) {
    return SVModelClassInfo::createWithDictionary(
        {{"classId", id}, {"className", "三年二班"}, {"classType", classType}});
  }
  static std::shared_ptr<SVModelGroupInfo> groupInfo(const std::string& id) {
    return SVModelGroupInfo::createWithDictionary({{"groupId", id}, {"groupName", "数学群"}});
  }

  // `kind` is the screen's own numbering (0 family, 1 class, 2 group, 3 discussion) and differs
  // from the `listType` of seedMembers: a class is stored as 4 but opened as 1, a group is stored
  // as 1 but opened as 2.
  std::shared_ptr<SVURMemberListController> openList(
      int kind, int mode, const std::shared_ptr<SVModel>& model,
      const std::function<void(SVURMemberListController&)>& setUp = {}) {
    auto screen = std::dynamic_pointer_cast<SVURMemberListController>(
        rt::ClassRegistry::shared().create(SVURMemberListController::kClassName));
    // EXPECT with an explicit return, because the ASSERT macros do not compile in a function that
    // returns a value.
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->type = kind;
    screen->comeFrom = mode;
    screen->model = model;
    // Runs before the screen is shown, so the strip, the existing members and the callbacks are in
    // place for the first load.
    if (setUp) setUp(*screen);
    show(screen);
    EXPECT_TRUE(pumpUntil([&] { return screen->loadsApplied() >= 1; }));
    rt::RunLoop::main().drain();
    return screen;
  }
  // `before` must be read before the reload is triggered; read afterwards it could already include
  // that load, and the wait would run out.
  bool reloadedList(const SVURMemberListController& screen, int before) {
    const bool done = pumpUntil([&] { return screen.loadsApplied() > before; });
    rt::RunLoop::main().drain();
    return done;
  }

  // The names of the person rows of a table, in display order.
  static std::vector<std::string> names(SVURMemberListController& screen, ui::TableView& table) {
    // Rows whose cell is not an SVURContactCell are left out, so the result can be shorter than
    // the table.
    std::vector<std::string> out;
    for (int section = 0; section < screen.numberOfSectionsInTableView(table); ++section)
      for (int row = 0; row < screen.numberOfRowsInSection(table, section); ++row)
        if (auto cell = std::dynamic_pointer_cast<SVURContactCell>(
                screen.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, section))))
          out.push_back(cell->nameLabel()->text());
    return out;
  }
  static std::vector<std::string> names(SVURMemberListController& screen) {
    return names(screen, *screen.tableView());
  }
  // Gives the first row with this name, so names in one list should be unique.
  static std::optional<ui::IndexPath> pathOfName(SVURMemberListController& screen, ui::TableView& table,
                                                 const std::string& name) {
    for (int section = 0; section < screen.numberOfSectionsInTableView(table); ++section)
      for (int row = 0; row < screen.numberOfRowsInSection(table, section); ++row)
        if (auto cell = std::dynamic_pointer_cast<SVURContactCell>(
                screen.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, section))))
          if (cell->nameLabel()->text() == name) return ui::IndexPath::indexPathForRow(row, section);
    return std::nullopt;
  }
  // Taps a row of `table` with the table's tap driver, after scrolling it in.
  static void tapPath(ui::TableView& table, const ui::IndexPath& path) {
    // Scrolls without animation and lays out at once, so that the row's cell exists when the tap
    // is made.
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    ASSERT_NE(table.cellForRowAtIndexPath(path), nullptr);
    ASSERT_TRUE(table.tapRow(path));
    rt::RunLoop::main().drain();
  }
  static void tapMember(SVURMemberListController& screen, const std::string& name, ui::TableView* table = nullptr) {
    ui::TableView& on = table ? *table : *screen.tableView();
    auto path = pathOfName(screen, on, name);
    ASSERT_TRUE(path.has_value()) << name;
    tapPath(on, *path);
  }
  static bool rowChecked(SVURMemberListController& screen, const std::string& name, ui::TableView* table = nullptr) {
    ui::TableView& on = table ? *table : *screen.tableView();
    auto path = pathOfName(screen, on, name);
    // False means either an unticked row or no row of that name.
    if (!path) return false;
    auto cell = std::dynamic_pointer_cast<SVURContactCell>(screen.cellForRowAtIndexPath(on, *path));
    return cell && cell->flag();
  }
};

}  // namespace contacts_test
