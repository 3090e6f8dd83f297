/*
 * Drives the friend-search screen with simulated taps and typing against a test backend, and
 * checks what it shows, which requests it sends and which screens it opens. The set-up gives the
 * backend four people and stores one of them as a friend, so the suggestions hold both a friend
 * and strangers. Each test opens the screen through the class registry and waits for the first
 * batch before touching a row. Answers arrive asynchronously, so steps that need one wait for the
 * request count as well as the screen's own state. Pushed screens are popped and alerts dismissed
 * before the next tap, since either would cover the search screen.
 */
#include "relations/screens/search/SVSearchFriendViewController.h"

#include <gtest/gtest.h>

#include "common/navigation/PersonalSpaceInputs.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/classes/SVURAddClassViewController.h"
#include "relations/screens/groups/SVURAddGroupViewController.h"
#include "relations/screens/search/SVURAddFriendViewController.h"
#include "relations/screens/search/SVURSearchAllTypeRelation.h"
#include "relations/screens/search/SVURSearchRelationTableViewCell.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURMayKonwDataModel.h"
#include "relations/search/SVURUserInfoModel.h"
#include "tests/relations/screens/search/SearchScreenTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

// These strings select entries in the server log and name the path a fault is injected on, so they
// have to match the paths the screen requests.
constexpr const char* kPeopleMayKnowPath = "/v2/search/user/may_know";
constexpr const char* kPeopleByNamePath = "/v2/search/user";
constexpr const char* kPeopleByAccountPath = "/user/info";

class SVSearchFriendViewControllerTest : public search_screens_test::SearchScreenTest {
 protected:
  // The names are picked for the exact-match rule: "LiLei" is also the start of "LiLeiLei", so a
  // search for it must find 1234 and leave 1235 out, while "Li" begins both names and equals
  // neither. "a1" mixes a letter with a digit and so must not count as an account number.
  void SetUp() override {
    SearchScreenTest::SetUp();
    routes->addPerson({{"userId", 1234}, {"userName", "LiLei"}, {"sex", 1}});
    routes->addPerson({{"userId", 1235}, {"userName", "LiLeiLei"}, {"sex", 1}});
    routes->addPerson({{"userId", 1236}, {"userName", "王小明"}, {"sex", 1}});
    routes->addPerson({{"userId", 1237}, {"userName", "a1"}, {"sex", 0}});
    // The friend is stored before a screen opens, because the suggestions are compared with this
    // list: 1236 must come out as a friend although the suggestion route itself says nothing about
    // friendship.
    auto friends = SVModel::make<SVFriendModels>();
    auto known = SVFriendModel::createWithDictionary({{"userId", "1236"}, {"userName", "王小明"}});
    known->groupId = SVFriendModel::kFriendsList;
    friends->items().push_back(known);
    // A fatal failure here keeps the test body from running, so no test goes on with a list that
    // was not stored.
    ASSERT_TRUE(SVListDB::shareListDB()->replaceListWithFriends(SVFriendModel::kFriendsList, friends));
  }
  // Returns with the first batch already handled, so callers may read maybeDataArray at once. The
  // checks are EXPECT because the ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  std::shared_ptr<SVSearchFriendViewController> open() {
    auto screen =
        std::dynamic_pointer_cast<SVSearchFriendViewController>(rt::ClassRegistry::shared().create("SVSearchFriendViewController"));
    EXPECT_NE(screen, nullptr);
    show(screen);
    EXPECT_TRUE(batchesAsked(screen, 1));
    return screen;
  }
  // Waits until `count` batches were asked for and answered.
  bool batchesAsked(const std::shared_ptr<SVSearchFriendViewController>& screen, int count) {
    // The server's count shows that the request arrived, batchesAnswered that the screen has dealt
    // with the reply; the first alone could be true while the old list still stands. Both run from
    // the start of the test, so callers pass a total: 1 after open, 3 after two further requests.
    // A failed batch counts as answered too.
    return waitFor([&] {
      return callCount(kPeopleMayKnowPath) >= static_cast<std::size_t>(count) && screen->batchesAnswered() >= count;
    });
  }
  // Scrolls without animation and lays the table out before asking for the cell, so the row is in
  // view by then. The result is null if the cell is of another class.
  std::shared_ptr<SVURSearchRelationTableViewCell> rowAt(const std::shared_ptr<SVSearchFriendViewController>& screen,
                                                         int row) {
    auto path = ui::IndexPath::indexPathForRow(row, 0);
    screen->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    screen->tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVURSearchRelationTableViewCell>(screen->tableView()->cellForRowAtIndexPath(path));
  }
  // Leaves the reply outstanding: callers wait for it themselves. A failed ASSERT in here ends
  // this helper but not the test that called it.
  void search(const std::shared_ptr<SVSearchFriendViewController>& screen, const std::string& text) {
    auto field = screen->searchBar()->textField();
    touch->tapView(field);
    rt::RunLoop::main().drain();
    ASSERT_TRUE(field->isFirstResponder());
    // A search that found nothing leaves its text in the bar: the user deletes it.
    while (!field->text().empty()) ASSERT_TRUE(field->deleteBackward());
    // An empty text skips the typing and just presses return on the cleared field.
    if (!text.empty()) {
      ASSERT_TRUE(field->typeText(text));
    }
    field->tapReturn();
    rt::RunLoop::main().drain();
  }
  // The header's buttons are told apart by tag: 800 for the class, 801 for the family, 802 for the
  // group. An unknown tag, or a view that is no button, gives null.
  std::shared_ptr<ui::Button> entry(const std::shared_ptr<SVSearchFriendViewController>& screen, long tag) {
    return std::dynamic_pointer_cast<ui::Button>(screen->tableView()->tableHeaderView()->viewWithTag(tag));
  }
  // What a tap at the view's centre reaches, and the screen on top: said when
  // a tap opened nothing (seen once on a loaded two-core run).
  std::string underTap(const std::shared_ptr<ui::View>& view) {
    // The hit view and the top screen may both be missing, so each is replaced by words instead of
    // being dereferenced.
    const auto hit = window->hitTest(ui::TouchSimulator::centerOf(view));
    std::string said = "the tap reached " + (hit ? hit->className() : std::string("nothing")) + " on " +
                       (topScreen() ? topScreen()->className() : std::string("no screen"));
    if (auto alert = ui::AlertView::topVisibleAlert()) said += ", under the alert " + alert->title() + " / " + alert->message();
    return said;
  }
};

TEST_F(SVSearchFriendViewControllerTest, ShowsItsHeaderAndThePeopleTheUserMayKnow) {
  auto screen = open();
  EXPECT_EQ(screen->title(), "添加好友");
  auto header = screen->tableView()->tableHeaderView();
  ASSERT_NE(header, nullptr);
  // The header's parts stack without gaps: the id label runs from 45 to 69, the three entries of
  // 48 each to 117, 165 and 213, and the remaining 24 up to 237 equal the height of the change
  // button.
  EXPECT_EQ(header->frame().height(), 237);
  EXPECT_EQ(screen->searchBar()->textField()->placeholder(), "请输入姓名或莱帕网ID");
  EXPECT_EQ(screen->myIdLabel()->text(), "    我的莱帕网ID: " + myId);
  EXPECT_EQ(screen->myIdLabel()->frame(), ui::RectMake(0, 45, header->frame().width(), 24));
  const std::vector<std::tuple<long, std::string, double>> entries = {
      {800, "申请加入班级", 69}, {801, "绑定家人", 117}, {802, "添加群组", 165}};
  for (const auto& [tag, title, y] : entries) {
    auto button = entry(screen, tag);
    ASSERT_NE(button, nullptr) << tag;
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), title);
    EXPECT_EQ(button->frame(), ui::RectMake(0, y, header->frame().width(), 48));
  }
  EXPECT_EQ(screen->changeButton()->titleForState(ui::ControlStateNormal), "换一批");
  EXPECT_EQ(screen->changeButton()->frame(), ui::RectMake(240, 0, 70, 24));

  // Every suggestion is listed; a friend's row offers a message, the others a request.
  ASSERT_EQ(screen->maybeDataArray().size(), 4u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
  // Keyed by the id each row shows, so the checks on the button titles do not depend on the order
  // of the rows. A button without a title is stored as an empty string and fails its check.
  std::map<std::string, std::string> buttons;
  for (int row = 0; row < 4; ++row) {
    auto cell = rowAt(screen, row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().height(), 61.5);
    buttons[cell->detail()->text()] = cell->eventButton()->titleForState(ui::ControlStateNormal).value_or("");
  }
  EXPECT_EQ(buttons["1236"], "发送消息");
  EXPECT_EQ(buttons["1234"], "加为好友");
  EXPECT_EQ(rowAt(screen, 0)->title()->text(), "LiLei");
}

// The waiting panel covers the screen while a batch loads, so a second
// request for a batch comes from code; it leaves one spin.
TEST_F(SVSearchFriendViewControllerTest, AskingForAnotherBatchSpinsOnceAndAFailedBatchKeepsTheList) {
  auto screen = open();
  // Holds back one answer for 300 ms, long enough to look at the animation and ask a second time
  // before the answer stops it.
  server->faults().inject(backend::HttpFault::Delay, kPeopleMayKnowPath, 1, std::chrono::milliseconds(300));
  touch->tapView(screen->changeButton());
  rt::RunLoop::main().drain();
  auto spin = screen->changContentAnimations().animationForKey("rotationAnimation");
  ASSERT_TRUE(spin.has_value());
  EXPECT_TRUE(spin->repeatsForever);
  EXPECT_TRUE(spin->cumulative);
  EXPECT_EQ(spin->duration, 1);
  EXPECT_EQ(spin->keyPath, "transform.rotation.z");
  screen->changeContent();
  EXPECT_EQ(screen->changContentAnimations().count(), 1u);
  // Three in total: the batch from opening, the tapped one and the one asked for by code.
  ASSERT_TRUE(batchesAsked(screen, 3));
  ASSERT_TRUE(waitFor([&] { return !screen->changContentAnimations().animationForKey("rotationAnimation"); }));
  // A new batch replaces the old one. Had the three batches been appended, there would be twelve
  // entries here.
  EXPECT_EQ(screen->maybeDataArray().size(), 4u);

  server->faults().inject(backend::HttpFault::Status500, kPeopleMayKnowPath, 1);
  touch->tapView(screen->changeButton());
  rt::RunLoop::main().drain();
  // The failed request is the fourth and still raises batchesAnswered; otherwise this wait would
  // time out.
  ASSERT_TRUE(batchesAsked(screen, 4));
  EXPECT_EQ(screen->maybeDataArray().size(), 4u);
  EXPECT_FALSE(screen->changContentAnimations().animationForKey("rotationAnimation").has_value());
  EXPECT_FALSE(screen->isRefreshRequestLoading());
  // A failed batch is silent: the old suggestions stay and no alert comes up.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// Spaces are removed; digits only search by account, anything else by name,
// and only exact matches open the results.
TEST_F(SVSearchFriendViewControllerTest, SearchesByAccountOrNameAndOpensExactMatchesOnly) {
  auto screen = open();
  // The key is the request field that carries the text, and sent is its value after the spaces
  // were removed.
  struct Case {
    std::string typed;
    std::string path;
    std::string key, sent;
    std::vector<std::string> found;  // ids on the results screen; none: no results screen
    std::string message;
  };
  // "12 34" shows the order of the two rules: the space goes first, which leaves digits only, so
  // 1234 is sent as userId. The two misses differ in their message because the name search and the
  // account search each have their own.
  const std::vector<Case> cases = {
      {"Li Lei", kPeopleByNamePath, "userName", "LiLei", {"1234"}, ""},
      {"12 34", kPeopleByAccountPath, "userId", "1234", {"1234"}, ""},
      {"王小明", kPeopleByNamePath, "userName", "王小明", {"1236"}, ""},
      {"a1", kPeopleByNamePath, "userName", "a1", {"1237"}, ""},
      {"Li", kPeopleByNamePath, "userName", "Li", {}, "搜不到账户"},
      {"999", kPeopleByAccountPath, "userId", "999", {}, "没有搜索到账号"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.typed);
    // Several cases share a path and the log keeps growing, so a new request is recognised by the
    // count rising above this value, not by an entry being there.
    const std::size_t before = callCount(one.path);
    search(screen, one.typed);
    // The request alone is not enough: the waiting panel has to be gone as well before the result
    // can be read from the screen.
    ASSERT_TRUE(waitFor([&] { return callCount(one.path) > before && !screen->progress(); }));
    EXPECT_EQ(field(server->log().entriesFor(one.path).back(), one.key), one.sent);
    if (!one.found.empty()) {
      auto results = std::dynamic_pointer_cast<SVURAddFriendViewController>(topScreen());
      ASSERT_NE(results, nullptr);
      EXPECT_EQ(results->lastSearchText(), one.sent);
      std::vector<std::string> ids;
      for (const auto& person : results->dataArray()) ids.push_back(relations::textOf(person->userId));
      EXPECT_EQ(ids, one.found);
      // The next case types into the search screen, so it has to be on top again.
      navigation->popToViewController(screen, false);
      rt::RunLoop::main().drain();
      // Back from the results the bar is empty.
      EXPECT_EQ(screen->searchBar()->text(), "");
    } else {
      EXPECT_EQ(topScreen(), screen);
      ASSERT_NE(lastAlert(), nullptr);
      EXPECT_EQ(lastAlert()->title(), "温馨提示");
      EXPECT_EQ(lastMessage(), one.message);
      EXPECT_EQ(screen->searchBar()->text(), one.sent);
      dismissAlerts();
    }
  }

  // Nothing but spaces: a message and no request.
  const std::size_t sent = callCount(kPeopleByNamePath) + callCount(kPeopleByAccountPath);
  search(screen, "   ");
  // The hint appears in the progress panel, unlike the alert shown for a search that found nobody.
  ASSERT_NE(screen->progress(), nullptr);
  EXPECT_EQ(screen->progress()->labelText(), "请输入搜索内容");
  // The two paths are added up so that a request by either route would be noticed.
  EXPECT_EQ(callCount(kPeopleByNamePath) + callCount(kPeopleByAccountPath), sent);
}

TEST_F(SVSearchFriendViewControllerTest, EntriesAndRowsOpenTheirScreens) {
  auto screen = open();
  // A stranger's button opens the friend request; a friend's does nothing.
  int stranger = -1, known = -1;
  // The conditional chooses which variable receives the row, and later rows overwrite earlier
  // ones. With the people listed in the order they were added, known ends as 2 and stranger as 3.
  for (int row = 0; row < 4; ++row) {
    (screen->maybeDataArray()[static_cast<std::size_t>(row)]->isFriend ? known : stranger) = row;
  }
  // A value still at -1 would become a huge index in the casts below, so both are checked first.
  ASSERT_GE(stranger, 0);
  ASSERT_GE(known, 0);
  touch->tapView(rowAt(screen, known)->eventButton());
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), screen);
  touch->tapView(rowAt(screen, stranger)->eventButton());
  rt::RunLoop::main().drain();
  auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(topScreen());
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kAddFriend);
  EXPECT_EQ(verify->sourceInfo(), screen->maybeDataArray()[static_cast<std::size_t>(stranger)]);
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();

  // The tap lands on the title and not on the button, so it counts as a tap on the row, which
  // opens a friend's page even though the friend's button does nothing.
  touch->tapView(rowAt(screen, known)->title());
  rt::RunLoop::main().drain();
  auto* page = topInputs<PersonalSpaceInputs>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(topScreen()->className(), "SVMSMeInfoViewController");
  EXPECT_EQ(page->userID, "1236");
  // The page loads a person only the search routes know, so its load ends in
  // an alert. It is waited for while the page is on top, as a person would;
  // left to land later on a loaded machine, it covered the entries below.
  ASSERT_TRUE(waitFor([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  dismissAlerts();
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();

  // Reading the rows scrolled the table; the entries sit in its header, so it goes back to the top
  // to bring them under the touch.
  screen->tableView()->setContentOffset({0, 0});
  // Described before the tap, because afterwards the opened screen would be the one on top.
  const std::string beforeFirst = underTap(entry(screen, 800));
  touch->tapView(entry(screen, 800));
  EXPECT_NE(std::dynamic_pointer_cast<SVURAddClassViewController>(topScreen()), nullptr) << beforeFirst;
  navigation->popToViewController(screen, false);
  const std::string beforeSecond = underTap(entry(screen, 801));
  touch->tapView(entry(screen, 801));
  auto byId = std::dynamic_pointer_cast<SVURSearchAllTypeRelation>(topScreen());
  ASSERT_NE(byId, nullptr) << beforeSecond;
  EXPECT_EQ(byId->contentType(), SVURSearchAllTypeRelation::kFamilyMember);
  navigation->popToViewController(screen, false);
  touch->tapView(entry(screen, 802));
  auto groups = std::dynamic_pointer_cast<SVURAddGroupViewController>(topScreen());
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->type(), 8);
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();
}

// The screen's own friend request sends the message once escaped and
// reports the answer in the self-hiding panel.
TEST_F(SVSearchFriendViewControllerTest, ItsOwnFriendRequestSendsTheMessageAsTyped) {
  auto screen = open();
  int stranger = -1;
  for (int row = 0; row < 4 && stranger < 0; ++row) {
    if (!screen->maybeDataArray()[static_cast<std::size_t>(row)]->isFriend) stranger = row;
  }
  ASSERT_GE(stranger, 0);
  // The tap is needed for the row index it leaves behind: the request sent further down goes to
  // the person at lastSelectIndex, and going back must not reset it.
  touch->tapView(rowAt(screen, stranger)->eventButton());
  rt::RunLoop::main().drain();
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->lastSelectIndex(), stranger);

  // The text would expose wrong escaping: a bare "&" would cut the field short, and a second round
  // of escaping would deliver "%2520" where "%20" was typed.
  screen->clickSendButtonWithText("你好 & 再见%20", 0);
  const auto call = callsTo("/v2/friends/members/join").at(0);
  EXPECT_EQ(field(call, "frienduserId"),
            relations::textOf(screen->maybeDataArray()[static_cast<std::size_t>(stranger)]->userId));
  EXPECT_EQ(field(call, "verifymsg"), "你好 & 再见%20");
  // The panel may be absent or still show another text at first, so both are polled, the null
  // check first.
  ASSERT_TRUE(waitFor([&] { return screen->progress() && screen->progress()->labelText() == "申请成功"; }));
}

}  // namespace
