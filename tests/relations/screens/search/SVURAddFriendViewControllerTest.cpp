/*
 * Checks the result list of a people search: its rows, the loading of further pages, the retry
 * after a failure and the screens a row leads to. The helper puts people with one shared name on
 * the test server and hands the first ten to the screen, as the search before it would, so a
 * request seen in the log is for a later page. Scrolling to the end triggers the next page, and
 * tests wait for the request count and the progress panel before reading the list. Rows are
 * changed through the screen's own records, followed by a reload.
 */
#include "relations/screens/search/SVURAddFriendViewController.h"

#include <gtest/gtest.h>

#include "common/navigation/PersonalSpaceInputs.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/search/SVURAddFriendTableViewCell.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "tests/relations/screens/search/SearchScreenTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

constexpr const char* kResultsSearchPath = "/v2/search/user";
// A name with a space, a Chinese name and characters the query escapes:
// the stand-in must receive each exactly as typed.
const std::string kResultsName = "Li Lei 李&雷";

class SVURAddFriendViewControllerTest : public search_screens_test::SearchScreenTest {
 protected:
  // `count` people called kResultsName on the stand-in, the first ten handed over
  // as the first page as the people search does.
  std::shared_ptr<SVURAddFriendViewController> open(int count) {
    // With 13 people, ids 600 to 609 are handed over here, and 610 to 612 can be had only by
    // asking the server for page 2.
    SVURAddFriendViewController::People first;
    for (int i = 0; i < count; ++i) {
      rt::Json person{{"userId", 600 + i}, {"userName", kResultsName}, {"avatar", "http://a/" + std::to_string(i) + ".png"}};
      // People at even positions have a real name and those at odd ones do not, so rows 0 and 1
      // show both ways of choosing the title.
      if (i % 2 == 0) person["realName"] = "李雷" + std::to_string(i);
      routes->addPerson(person);
      if (i < 10) first.push_back(SVURUserInfoModel::makeWithDictionary<SVURUserInfoModel>(person));
    }
    auto screen = ui::ViewController::make<SVURAddFriendViewController>();
    // Text and first page are set before the screen is shown; the text is what the later pages are
    // asked for with.
    screen->setLastSearchText(kResultsName);
    screen->setGetData(first);
    return show(screen);
  }
  // The cell has to be fetched again after a reload, because the table may give the row another
  // cell.
  std::shared_ptr<SVURAddFriendTableViewCell> rowAt(const std::shared_ptr<SVURAddFriendViewController>& screen,
                                                    int row) {
    auto path = ui::IndexPath::indexPathForRow(row, 0);
    screen->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    screen->tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVURAddFriendTableViewCell>(screen->tableView()->cellForRowAtIndexPath(path));
  }
  // Scrolls to the end of the content as a user does to page on.
  void scrollToEnd(const std::shared_ptr<SVURAddFriendViewController>& screen) {
    auto table = screen->tableView();
    // Goes 40 beyond the last full view. A content of 702 in a table 500 high gives 242; a content
    // of 162 would give -298 and is held at 0.
    const double bottom = std::max(table->contentSize().height - table->frame().height() + 40, 0.0);
    touch->swipe({160, 400}, {160, 300});
    table->setContentOffset({0, bottom});
    // The scroll callback is called directly, so the check for a further page runs with the final
    // offset.
    screen->scrollViewDidScroll(*table);
    rt::RunLoop::main().drain();
  }
  // The count is a total since the start of the test. The panel has to be gone too, or the list
  // might be read before the page was added.
  bool pagesAsked(const std::shared_ptr<SVURAddFriendViewController>& screen, std::size_t count) {
    return waitFor([&] { return callCount(kResultsSearchPath) >= count && !screen->progress(); });
  }
};

TEST_F(SVURAddFriendViewControllerTest, ShowsTheFirstPageWithAnAddButtonForStrangersOnly) {
  auto screen = open(3);
  EXPECT_EQ(screen->title(), "添加好友");
  EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgb255(239, 239, 244));
  EXPECT_EQ(screen->tableView()->frame().origin.y, 64);
  EXPECT_EQ(screen->headRefresh(), nullptr);
  EXPECT_EQ(screen->totalPage(), 1);
  ASSERT_EQ(screen->dataArray().size(), 3u);
  // The user's own record and a friend's come without the button.
  screen->dataArray()[2]->isFriend = true;
  screen->dataArray()[1]->userId = rt::Json(myId);
  // The records were changed behind the table's back, so the rows show it only after a reload.
  screen->tableView()->reloadData();

  auto first = rowAt(screen, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->frame().height(), 54);
  EXPECT_EQ(first->title()->text(), "李雷0");
  EXPECT_EQ(first->detail()->text(), "600");
  EXPECT_EQ(first->avatarURL(), "http://a/0.png");
  ASSERT_NE(first->addButton(), nullptr);
  EXPECT_EQ(first->addButton()->titleForState(ui::ControlStateNormal), "加好友");
  EXPECT_EQ(first->addButton()->frame(), ui::RectMake(250, 10, 60, 32));
  EXPECT_EQ(rowAt(screen, 1)->title()->text(), kResultsName);  // no realName: the user name
  EXPECT_EQ(rowAt(screen, 1)->addButton(), nullptr);
  EXPECT_EQ(rowAt(screen, 2)->addButton(), nullptr);
  // A row reused for a stranger gets its button back, and one separator only.
  screen->dataArray()[2]->isFriend = false;
  screen->tableView()->reloadData();
  auto again = rowAt(screen, 2);
  ASSERT_NE(again->addButton(), nullptr);
  // Counts the views 0.5 high, which are the separators. A cell that added its line on each reuse
  // would show two by now.
  int lines = 0;
  for (const auto& view : again->contentView()->subviews()) lines += view->frame().height() == 0.5 ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

// Further pages ask with the same text, as typed, and stop at an empty page.
TEST_F(SVURAddFriendViewControllerTest, PagesOnWithTheSearchTextUntilAnEmptyPage) {
  auto screen = open(13);
  ASSERT_EQ(screen->dataArray().size(), 10u);
  scrollToEnd(screen);
  ASSERT_TRUE(pagesAsked(screen, 1));
  const auto call = server->log().entriesFor(kResultsSearchPath).at(0);
  EXPECT_EQ(field(call, "userName"), kResultsName);
  EXPECT_EQ(field(call, "page"), "2");
  EXPECT_EQ(field(call, "pageSize"), "10");
  // Page 2 holds the remaining three, which are appended to the first ten, so the last id is 600 +
  // 12.
  EXPECT_EQ(screen->dataArray().size(), 13u);
  EXPECT_EQ(relations::textOf(screen->dataArray().back()->userId), "612");

  scrollToEnd(screen);
  ASSERT_TRUE(pagesAsked(screen, 2));
  EXPECT_EQ(field(server->log().entriesFor(kResultsSearchPath).at(1), "page"), "3");
  // The flag is true once an empty page has come, so it marks the end of the list, whatever its
  // name suggests.
  EXPECT_TRUE(screen->didHaveMoreData());
  EXPECT_EQ(screen->dataArray().size(), 13u);
  // Nothing may be sent after the empty page, so the count is compared at once and stays at two.
  scrollToEnd(screen);
  EXPECT_EQ(callCount(kResultsSearchPath), 2u);
}

TEST_F(SVURAddFriendViewControllerTest, AFailedPageIsAskedForAgainFromTheFooter) {
  auto screen = open(13);
  // The fault applies to one request, so the retry further down gets a normal answer.
  server->faults().inject(backend::HttpFault::Status500, kResultsSearchPath, 1);
  scrollToEnd(screen);
  ASSERT_TRUE(pagesAsked(screen, 1));
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title(), "请求失败");
  EXPECT_EQ(screen->dataArray().size(), 10u);
  dismissAlerts();
  // Scrolling asks nothing more; the footer's retry asks for page 2 again.
  scrollToEnd(screen);
  EXPECT_EQ(callCount(kResultsSearchPath), 1u);
  touch->tapView(screen->tableLoadMoreView());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pagesAsked(screen, 2));
  // The failed page did not advance the page number; otherwise the retry would skip to 3 and ids
  // 610 to 612 would be missing.
  EXPECT_EQ(field(server->log().entriesFor(kResultsSearchPath).at(1), "page"), "2");
  EXPECT_EQ(screen->dataArray().size(), 13u);
}

// A row opens the person's space; its button the friend request instead.
TEST_F(SVURAddFriendViewControllerTest, RowsOpenTheProfileAndTheButtonTheFriendRequest) {
  auto screen = open(3);
  // Row 2 is a stranger, so it has the button; the record compared below is the one at the same
  // index.
  auto row = rowAt(screen, 2);
  touch->tapView(row->addButton());
  rt::RunLoop::main().drain();
  auto verify = std::dynamic_pointer_cast<SVURVerifyViewController>(topScreen());
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kAddFriend);
  EXPECT_EQ(verify->sourceInfo(), screen->dataArray()[2]);
  EXPECT_EQ(screen->lastSelectIndex(), 2);
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();
  // Neither the button nor the row may leave a selection behind, so this is checked after both.
  EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().has_value());

  // The title is outside the button, so this is a tap on the row. Row 1 belongs to id 600 + 1.
  touch->tapView(rowAt(screen, 1)->title());
  rt::RunLoop::main().drain();
  auto* page = topInputs<PersonalSpaceInputs>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(topScreen()->className(), "SVMSMeInfoViewController");
  EXPECT_EQ(page->userID, "601");
  EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
  EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().has_value());
}

}  // namespace
