/*
 * Exercises the add-friend menu: a number field that looks an account up, and a fixed list of rows
 * leading to classmates, phone contacts, public accounts and groups. Each test opens the screen
 * through the class registry, acts on it by touch or through the table, then reads the top screen,
 * the alerts and the server log. Lookups and the bound-mobile check are asynchronous, so tests
 * wait for the request and for the progress panel to go. Where a step opens another screen and the
 * test goes on, it pops back first.
 */
#include "relations/screens/search/SVURAddFriendVC.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/SVAddressBookViewController.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"
#include "relations/screens/groups/SVURCreateGroupViewController.h"
#include "tests/relations/screens/search/SearchScreenTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

constexpr const char* kMenuLookupPath = "/v2/user/get_info";
constexpr const char* kMenuBoundMobilePath = "/v2/user/search/mobile";

class SVURAddFriendVCTest : public search_screens_test::SearchScreenTest {
 protected:
  // Made by its class name, as the contacts tab makes it.
  std::shared_ptr<SVURAddFriendVC> open() {
    // The cast gives null when the registry has no such class or makes another one. The early
    // return then hands that null to the caller, so a test can stop at its own ASSERT.
    auto screen = std::dynamic_pointer_cast<SVURAddFriendVC>(rt::ClassRegistry::shared().create("SVURAddFriendVC"));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->setTitle(SVURAddFriendVC::kTitle);
    return show(screen);
  }
  // Does not clear the field first, so a caller that needs a fresh text has to empty it. The focus
  // is checked before typing because the keys go to the first responder.
  void type(const std::shared_ptr<SVURAddFriendVC>& screen, const std::string& text) {
    touch->tapView(screen->searchTextField());
    rt::RunLoop::main().drain();
    ASSERT_TRUE(screen->searchTextField()->isFirstResponder());
    ASSERT_TRUE(screen->searchTextField()->typeText(text));
  }
  void tapSearch(const std::shared_ptr<SVURAddFriendVC>& screen) {
    touch->tapView(screen->searchButton());
    rt::RunLoop::main().drain();
  }
  // Takes the section before the row, the other way round from indexPathForRow. The table is laid
  // out first so that its rows are in place when the tap is looked up.
  void tapRow(const std::shared_ptr<SVURAddFriendVC>& screen, int section, int row) {
    auto& table = *screen->mainTableView();
    table.layoutIfNeeded();
    ASSERT_TRUE(table.tapRow(ui::IndexPath::indexPathForRow(row, section)));
    rt::RunLoop::main().drain();
  }
  // Waits for the lookups to reach `count` and the screen to settle.
  bool lookedUp(const std::shared_ptr<SVURAddFriendVC>& screen, std::size_t count) {
    // Counts requests for any number, so it suits lookups that fail. After a successful one the
    // detail page adds requests of its own, and lookupsOf is the one to use.
    return waitFor([&] { return callCount(kMenuLookupPath) >= count && !screen->progress(); });
  }
  // The calls of the lookup path asking for `userId` (the detail page a
  // lookup opens asks the same path for its person).
  std::size_t lookupsOf(const std::string& userId) {
    const auto calls = server->log().entriesFor(kMenuLookupPath);
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return field(call, "userId") == userId; }));
  }
};

TEST_F(SVURAddFriendVCTest, ShowsTheSearchHeaderAndTheFixedMenu) {
  auto screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgb255(239, 239, 244));
  auto& table = *screen->mainTableView();
  EXPECT_EQ(table.style(), ui::TableViewStyle::Grouped);
  EXPECT_EQ(table.frame().origin.y, 64);
  auto header = table.tableHeaderView();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame().height(), 100);
  EXPECT_EQ(header->backgroundColor(), ui::Color::rgb255(236, 236, 244));
  EXPECT_EQ(screen->headerLabel()->text(), "      搜索号码添加朋友/家人");
  EXPECT_EQ(screen->headerLabel()->frame(), ui::RectMake(0, 10, header->frame().width(), 20));
  EXPECT_EQ(screen->headerLabel()->textColor(), ui::Color::rgb255(136, 136, 136));
  auto field = screen->searchTextField();
  EXPECT_EQ(field->placeholder(), "请输入莱帕号");
  EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Search);
  // The field is inset by 20 on both sides of its container, hence the width less 40. The
  // container starts at 40, which is 10 below the label's end at 30, and ends at 85 of the
  // header's 100.
  EXPECT_EQ(field->frame(), ui::RectMake(20, 0, header->frame().width() - 40, 45));
  EXPECT_EQ(field->superview()->frame(), ui::RectMake(0, 40, header->frame().width(), 45));
  EXPECT_EQ(screen->searchButton()->frame(), ui::RectMake(290, 12, 20, 20));

  // The outer level is the section and the inner one the row; each pair holds the image name and
  // the title. The same positions are what tapRow is given in the other tests, so (0, 1) is the
  // phone contacts row.
  const std::vector<std::vector<std::pair<std::string, std::string>>> menu = {
      {{"ico_1", "添加同学"}, {"ico_2", "添加手机联系人"}}, {{"ico_3", "查找公众号"}}, {{"ico_4", "查找群组"}, {"ico_5", "创建群"}}};
  // Fatal on purpose, as is the row count below: a wrong number would let the loops index past the
  // end of the expected menu.
  ASSERT_EQ(table.numberOfSections(), 3);
  for (int section = 0; section < 3; ++section) {
    ASSERT_EQ(table.numberOfRowsInSection(section), static_cast<int>(menu[section].size()));
    EXPECT_EQ(screen->heightForHeaderInSection(table, section), 20);
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      // Asks the screen for the cell and not the table, so a row outside the visible part is
      // checked as well.
      auto cell = screen->cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, section));
      EXPECT_EQ(cell->reuseIdentifier(), "AddFriendCell");
      EXPECT_EQ(cell->imageView()->image()->name(), menu[section][row].first);
      EXPECT_EQ(cell->textLabel()->text(), menu[section][row].second);
      EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
  }
}

// The typed number is trimmed at both ends only; both the button and the
// keyboard's search key look it up, and the found account opens the detail
// page as a person found by account search.
TEST_F(SVURAddFriendVCTest, LooksTheTrimmedNumberUpAndOpensTheDetailPage) {
  // The account has to exist on the server for the lookup to succeed, and its number is given out
  // there, so the id is read from the returned user.
  backend::BackendUser account;
  account.userName = "classmate";
  account.password = "secret";
  account.realName = "王小明";
  const auto classmate = server->data().addUser(account);
  const std::string id = std::to_string(classmate.userId);
  auto screen = open();

  struct Case {
    std::string typed;
    bool byReturnKey;
  };
  // The first case has blanks at both ends and a newline, the second a tab in front and the return
  // key instead of the button. The third is the user's own number, which opens the detail page
  // like any other.
  const std::vector<Case> cases = {{"  " + id + " \n", false}, {"\t" + id, true}, {myId, false}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.typed);
    const std::string trimmed(rt::trimWhitespace(one.typed));
    // Taken anew for each case, since the first two use the same id and the log still holds the
    // earlier requests for it.
    const std::size_t before = lookupsOf(trimmed);
    // Typing adds to what is there, and the previous number is still in the field after coming
    // back.
    screen->searchTextField()->setText("");
    type(screen, one.typed);
    if (one.byReturnKey) {
      ASSERT_TRUE(screen->searchTextField()->tapReturn());
      rt::RunLoop::main().drain();
    } else {
      tapSearch(screen);
    }
    ASSERT_TRUE(waitFor([&] { return lookupsOf(trimmed) > before && !screen->progress(); }))
        << "looked up by the number trimmed at both ends";
    // The reply being handled and the page being on top are waited for separately; topInformation
    // stays null until the detail page is there.
    ASSERT_TRUE(waitFor([&] { return topInformation() != nullptr; }));
    auto page = topInformation();
    EXPECT_EQ(page->type, SVURAddFriendVC::kFoundByAccountSearch);
    auto person = std::dynamic_pointer_cast<SVFriendModel>(page->model);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(relations::textOf(person->userId), rt::trimWhitespace(one.typed));
    EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
    navigation->popToViewController(screen, false);
    rt::RunLoop::main().drain();
    // The page was opened with the keyboard up, and returning must not bring it back. The next
    // case taps the field again to get the focus.
    EXPECT_FALSE(screen->searchTextField()->isFirstResponder());
  }
}

TEST_F(SVURAddFriendVCTest, BlankOrUnknownNumbersTellTheUserAndKeepTheText) {
  auto screen = open();
  for (const std::string blank : {"", "   ", " \n\t "}) {
    SCOPED_TRACE(blank);
    // Set directly, without a tap, so the field never gets the focus and the button alone starts
    // the check.
    screen->searchTextField()->setText(blank);
    tapSearch(screen);
    EXPECT_EQ(lastAlert()->title(), "温馨提示");
    EXPECT_EQ(lastMessage(), "请输入莱帕号");
    dismissAlerts();
  }
  // None of the three blank inputs may reach the server; the check comes before the request.
  EXPECT_EQ(callCount(kMenuLookupPath), 0u);

  // An inner space stays: the number goes as typed between its ends.
  screen->searchTextField()->setText(" 98 76 ");
  tapSearch(screen);
  ASSERT_TRUE(lookedUp(screen, 1));
  EXPECT_EQ(field(server->log().entriesFor(kMenuLookupPath).back(), "userId"), "98 76");
  // An unknown number gives the same message as the server error further down, so the text does
  // not tell the two apart.
  EXPECT_EQ(lastMessage(), "请求失败，请稍后重试");
  // Trimming works on a copy for the request, and the user gets the outer spaces back as typed.
  EXPECT_EQ(screen->searchTextField()->text(), " 98 76 ");
  EXPECT_EQ(topScreen(), screen);
  dismissAlerts();

  server->faults().inject(backend::HttpFault::Status500, kMenuLookupPath, 1);
  // The user's own number can be found, so the failure here comes from the injected error and not
  // from the number. The wait asks for two because the lookup above was the first.
  screen->searchTextField()->setText(myId);
  tapSearch(screen);
  ASSERT_TRUE(lookedUp(screen, 2));
  EXPECT_EQ(lastMessage(), "请求失败，请稍后重试");
  EXPECT_EQ(topScreen(), screen);
}

// With a bound number the phone book opens with it; without one the
// bind-mobile screen; a failed check leaves the screen as it was.
TEST_F(SVURAddFriendVCTest, PhoneContactsFollowTheBoundMobileCheck) {
  auto screen = open();
  tapRow(screen, 0, 1);
  // The bind-mobile screen belongs to the account screens, not installed here:
  // the menu asks for it by name.
  (void)rt::takeMissedClassNames();
  // The check is answered some time after the tap, so the missed names are polled until the
  // expected one turns up.
  ASSERT_TRUE(waitFor([&] {
    const auto missed = rt::takeMissedClassNames();
    return std::find(missed.begin(), missed.end(), "SVBindPhoneNumberViewController") != missed.end();
  }));
  EXPECT_EQ(topScreen(), screen);
  const auto check = callsTo(kMenuBoundMobilePath).at(0);
  EXPECT_EQ(check.method, "POST");
  navigation->popToViewController(screen, false);

  // Changed on the server while the screen stays open: the next tap must ask again and not reuse
  // the first answer.
  ASSERT_TRUE(server->data().updateProfile(pupil.userId, {{"mobile", "13800138000"}}));
  tapRow(screen, 0, 1);
  ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<SVAddressBookViewController>(topScreen()) != nullptr; }));
  EXPECT_EQ(std::dynamic_pointer_cast<SVAddressBookViewController>(topScreen())->phoneNum(), "13800138000");
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();

  server->faults().inject(backend::HttpFault::Status500, kMenuBoundMobilePath, 1);
  tapRow(screen, 0, 1);
  // Exactly three, one check for each tap on the row. Waiting for the panel to go makes sure the
  // failed answer was handled before the screen is looked at.
  ASSERT_TRUE(waitFor([&] { return callCount(kMenuBoundMobilePath) == 3 && !screen->progress(); }));
  EXPECT_EQ(topScreen(), screen);
  // This failure is silent, unlike a failed account lookup, which shows an alert.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(SVURAddFriendVCTest, MenuRowsOpenTheirScreens) {
  auto screen = open();
  tapRow(screen, 0, 0);
  // The page is reached through the inputs it takes, and its class is compared by name below, so
  // this test needs no header of that screen.
  auto* classes = topInputs<ContactsScreenInputs>();
  ASSERT_NE(classes, nullptr);
  EXPECT_EQ(topScreen()->className(), "SVURClassController");
  EXPECT_EQ(topScreen()->title(), "添加同学");
  EXPECT_EQ(classes->type, 0);
  EXPECT_EQ(classes->comeFrom, 5);
  // The row must be deselected once its screen is open, or it would still be highlighted when the
  // user comes back.
  EXPECT_FALSE(screen->mainTableView()->indexPathForSelectedRow().has_value());
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();

  // The account search and the group search are one screen in two modes:
  // each shows its own texts and asks for its own recommended list.
  struct Case {
    int section;
    std::string title;
    int searchType, pubType;
    std::string placeholder, recommended;
  };
  const std::vector<Case> cases = {
      {1, "查找公众号", 0, 3, "请输入公众号或公众号ID", "/v2/publicnum/search"},
      {2, "查找群组", 1, 0, "请输入群组名或群组ID", "/v2/groups/get_school_groups"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.title);
    // Emptied for each case, so that a request found afterwards was sent by the screen just
    // opened.
    server->log().clear();
    tapRow(screen, one.section, 0);
    auto search = std::dynamic_pointer_cast<SVURPublicCodeSearchController>(topScreen());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->title(), one.title);
    EXPECT_EQ(search->searchType, one.searchType);
    EXPECT_EQ(search->pubType, one.pubType);
    EXPECT_EQ(search->searchBar()->textField()->placeholder(), one.placeholder);
    if (one.searchType == 0) {
      EXPECT_FALSE(callsTo(one.recommended).empty());
    }
    EXPECT_FALSE(screen->mainTableView()->indexPathForSelectedRow().has_value());
    navigation->popToViewController(screen, false);
    rt::RunLoop::main().drain();
  }
  tapRow(screen, 2, 1);
  auto create = std::dynamic_pointer_cast<SVURCreateGroupViewController>(topScreen());
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->title(), "创建群");
}

// A tap outside the rows closes the keyboard and selects nothing; a tap on a
// row selects it even while the keyboard is up.
TEST_F(SVURAddFriendVCTest, TapsOutsideTheRowsCloseTheKeyboardOnly) {
  auto screen = open();
  type(screen, "12");
  // The label lies in the table's header, inside the table but outside its rows, which is where a
  // tap should do no more than end the editing.
  touch->tapView(screen->headerLabel());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(screen->searchTextField()->isFirstResponder());
  EXPECT_EQ(screen->searchTextField()->text(), "12");
  EXPECT_EQ(topScreen(), screen);
  // Closing the keyboard this way must not start a lookup for the text left in the field.
  EXPECT_EQ(callCount(kMenuLookupPath), 0u);

  // Typing again brings the keyboard back up, which the tap on the row needs as its starting
  // point.
  type(screen, "3");
  EXPECT_TRUE(screen->searchTextField()->isFirstResponder());
  auto& table = *screen->mainTableView();
  table.layoutIfNeeded();
  auto cell = table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 1));
  ASSERT_NE(cell, nullptr);
  // A touch on the cell instead of the tapRow helper, so that it goes the same way as the tap that
  // closes the keyboard. If closing the keyboard used the touch up, the row would not open.
  touch->tapView(cell);
  rt::RunLoop::main().drain();
  auto opened = topScreen();
  ASSERT_NE(opened, screen);
  EXPECT_EQ(opened->title(), "查找公众号");
  // Leaving the screen closed the keyboard.
  EXPECT_FALSE(screen->searchTextField()->isFirstResponder());
}

}  // namespace
