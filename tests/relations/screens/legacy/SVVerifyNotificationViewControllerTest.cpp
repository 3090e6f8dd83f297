/*
 * Stores notices in the shared notification store, opens the verify list on them and checks its
 * sections, detail screens, answers and deletions. A test calls store for its rows and then open,
 * which shows the screen and lays out its table, so the rows must be stored first. Sections are
 * addressed by string keys that sectionOf turns into positions, and pushed reads the screen a tap
 * has opened. The observer set in SetUp counts the read count notices, and verifyRoutes stands in
 * for the server that answers requests.
 */
#include "relations/screens/legacy/SVVerifyNotificationViewController.h"

#include <gtest/gtest.h>

#include "common/web/SVHomeworkShowViewController.h"
#include "common/widgets/SVBadgeView.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/store/SVOtherDB.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/legacy/SVSystemNotificationShowViewController.h"
#include "request/graph/SVRequestHelper.h"
#include "relations/screens/legacy/SVVerifyCommitViewController.h"
#include "relations/screens/legacy/SVVerifyNotificationCell.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/LegacyVerifyRoutes.h"

namespace {

// The signed-in user's id. Its position in a notice's receivers picks the element of msgDesc that
// belongs to this user.
constexpr std::int64_t kLegacyListMe = 4242;

class SVVerifyNotificationViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  bool installsSearchRoutes() const override { return false; }
  // The base comes first because the routes are installed on its server. The user id must be in
  // the defaults before a screen opens, as the list looks for it among the receivers.
  void SetUp() override {
    RelationScreenTest::SetUp();
    verifyRoutes = backend::LegacyVerifyRoutes::install(*server);
    // The login-jump addresses need the graph session, as at start-up.
    SVRequestHelper::installGraphSession();
    rt::UserDefaults::standard().setInteger("userId", kLegacyListMe);
    rt::NotificationCenter::defaultCenter().addObserver(this, SVVerifyNotificationViewController::kReadCountChange,
                                                        nullptr, [this](const rt::Notification&) { ++countPosts; });
  }
  // The observer's closure holds this, so it is removed while the fixture still exists; a later
  // post would otherwise reach a dead object.
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    RelationScreenTest::TearDown();
  }
  // Stores a notice of `type`; `desc` and `receivers` are JSON texts.
  void store(int type, const std::string& desc = "[]", const std::string& receivers = "[]", int isRead = 0,
             const std::string& sender = R"([{"userId":7,"userName":"李雷","avatar":"http://a/7.png"}])") {
    SVNotification row;
    // The id follows from the type: type 2 becomes "902". Tests that need the server to know a
    // notice register the same number, and two notices of one type would share an id.
    row.msgID = std::to_string(900 + type);
    row.msgType = type;
    row.msgTitle = "标题" + std::to_string(type);
    row.msgDesc = desc;
    row.sendUserInfo = sender;
    row.receiveUserInfo = receivers;
    // The time is a JSON array of milliseconds. 1400000000000 is 16:53:20 UTC on 13 May 2014, so
    // at UTC+8 the detail screen shows 00:53 on 14 May.
    row.msgTime = "[1400000000000]";
    row.isRead = isRead;
    auto store = SVOtherDB::shareOtherDB();
    ASSERT_TRUE(store->insertIntoDatabase(row));
    if (isRead) {
      // A new row starts unread; reading it is a later write.
      auto stored = store->getLastRecordOfDatabase();
      // The last record is the row inserted just above, so nothing may be inserted between the two
      // calls.
      ASSERT_NE(stored, nullptr);
      stored->isRead = 1;
      ASSERT_TRUE(store->updataDatabase(*stored));
    }
  }
  std::shared_ptr<SVVerifyNotificationViewController> open(
      std::shared_ptr<SVVerifyNotificationViewController> screen =
          ui::ViewController::make<SVVerifyNotificationViewController>()) {
    show(screen);
    // Layout creates the cells and headers that the tests then fetch from the table and tap.
    screen->tableView()->layoutIfNeeded();
    return screen;
  }
  int sectionOf(const SVVerifyNotificationViewController& screen, const std::string& key) {
    const auto& keys = screen.keyArr();
    // A key that isn't shown gives the number of keys, which is one past the last section, and no
    // failure of its own.
    return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
  }
  template <typename T>
  std::shared_ptr<T> pushed() {
    // Work queued on the main loop runs before the top screen is read. The result is null when the
    // top screen is of another class, which is how a test sees that nothing of that kind opened.
    rt::RunLoop::main().drain();
    return std::dynamic_pointer_cast<T>(navigation->topViewController());
  }

  std::shared_ptr<backend::LegacyVerifyRoutes> verifyRoutes;
  int countPosts = 0;
};

TEST_F(SVVerifyNotificationViewControllerTest, AnEmptyStoreShowsThePictureNoHeadersAndClearsNothing) {
  auto screen = open();
  // The eight keys are there even without notices; an empty section is hidden by a header height
  // of 0, not left out.
  EXPECT_EQ(screen->keyArr(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_FALSE(screen->notDataImageView()->isHidden());
  EXPECT_EQ(screen->notDataImageView()->superview(), screen->tableView());
  EXPECT_EQ(screen->tableView()->rectForHeaderInSection(3).size.height, 0);
  EXPECT_FALSE(screen->clearButton()->isHidden());
  EXPECT_EQ(screen->clearButton()->currentTitle(), "全部清空");
  EXPECT_EQ(screen->clearButton()->frame().size, (ui::Size{60, 44}));
  touch->tapView(screen->clearButton());
  // With nothing to delete, the button asks for no confirmation.
  EXPECT_EQ(lastAlert(), nullptr);
}

TEST_F(SVVerifyNotificationViewControllerTest, SectionsCountTheirRowsAndCollapseFromTheirHeaders) {
  store(2);
  store(3, "[]", "[]", 1);
  store(14, R"([{"action":2,"msgContent":"维护"}])");
  auto screen = open();
  // Types 2 and 3 share the section with key "3", so it has two rows, while type 14 goes to
  // another one.
  const int friends = sectionOf(*screen, "3");
  EXPECT_TRUE(screen->notDataImageView()->isHidden());
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(friends), 2);
  EXPECT_EQ(screen->tableView()->rectForHeaderInSection(friends).size.height, 48);
  EXPECT_EQ(screen->tableView()->rectForHeaderInSection(sectionOf(*screen, "2")).size.height, 0);
  auto header = std::dynamic_pointer_cast<ui::Button>(screen->tableView()->headerViewForSection(friends));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->tag(), friends);
  // The title label carries the section number as its tag, which tells it from other labels in the
  // header.
  std::shared_ptr<ui::Label> title;
  for (const auto& child : header->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(child); label && label->tag() == friends) title = label;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "好友验证 ( 2 )");
  EXPECT_EQ(title->frame(), ui::RectMake(40, 0, 200, 48));
  ASSERT_NE(screen->badgeOf("3"), nullptr);
  EXPECT_EQ(screen->badgeOf("3")->count(), 1) << "one of the two is unread";
  // lastReadTag 0 means seen in the list, which is apart from isRead: the badge above still counts
  // one unread notice.
  for (const auto& row : SVOtherDB::shareOtherDB()->getRecordeFromDatabaseWithTypeArr({2, 3, 14}))
    EXPECT_EQ(row->lastReadTag, 0) << "the full list marks every notice seen";

  touch->tapView(header);
  EXPECT_FALSE(screen->isExpanded(friends));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(friends), 0);
  // The header is fetched from the table again, because the one tapped before may have been
  // replaced when the section closed.
  touch->tapView(screen->tableView()->headerViewForSection(friends));
  EXPECT_TRUE(screen->isExpanded(friends));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(friends), 2);
  EXPECT_EQ(screen->tableView()->contentOffset().y, 0) << "a short list never scrolls above its top";
}

TEST_F(SVVerifyNotificationViewControllerTest, RowsOpenWhatTheirNoticeNames) {
  const std::string me = std::to_string(kLegacyListMe);
  // The user's own id stands second, so index 1 selects the second element of msgDesc.
  const std::string receivers = R"([{"userId":1},{"userId":)" + me + "}]";
  const auto jump = [](const std::string& url) { return SVCommonServe::getLoginJumpUrlStringWithUrl(url).value(); };
  struct Case {
    int type;
    std::string desc;
    std::string receivers;
    std::string page;  // the browser's address; empty: no browser
    std::string title;
  };
  const Case cases[] = {
      {1, R"([{"action":1,"msgUrl":"m.x/first"},{"action":1,"msgUrl":"www.x.com/hw?id=1"}])", receivers,
       jump("http://www.x.com/hw?id=1"), "作业"},
      {1, R"([{"action":1,"msgUrl":"m.x/first"},{"action":1,"msgUrl":"https://x.com/hw"}])", receivers,
       jump("https://x.com/hw"), "作业"},
      {1, R"([{"action":1,"msgUrl":"m.x/first"},{"action":0}])", receivers, "http://m.x/first", "作业"},
      {1, R"([{"action":1,"msgUrl":"m.x/first"}])", R"([{"userId":5}])", "http://m.x/first", "作业"},
      {1, R"([{"action":0,"msgUrl":"m.x/first"}])", "[]", "", ""},
      {20, R"([{"msgUrl":"http://school.x/n"}])", "[]", "http://school.x/n", "校园公告"},
      {14, R"([{"action":1,"msgUrl":"http://sys.x/a"}])", "[]", jump("http://sys.x/a"), ""},
      {14, R"([{"action":1}])", "[]", "", ""},
      {14, "not json", "[]", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.desc);
    // Emptying the store for each case makes the new notice row 0 of its section and the only one
    // the unread count can find.
    ASSERT_TRUE(SVOtherDB::shareOtherDB()->deleteAllNotification());
    store(c.type, c.desc, c.receivers);
    auto screen = open();
    // Taken after the screen is open, so that posts made while opening aren't counted as the
    // tap's.
    const int posts = countPosts;
    // Maps the type to the key of its section: 1 to "0", 20 to "6", and the remaining type 14 to
    // "1".
    const int section = sectionOf(*screen, c.type == 1 ? "0" : c.type == 20 ? "6" : "1");
    ASSERT_TRUE(screen->tableView()->tapRow({section, 0}));
    EXPECT_EQ(countPosts, posts + 1) << "an unread row is marked read";
    EXPECT_EQ(SVOtherDB::shareOtherDB()->getUnreadRecordCountWithTypes({c.type}), 0);
    auto browser = pushed<SVHomeworkShowViewController>();
    if (c.page.empty()) {
      EXPECT_EQ(browser, nullptr);
      EXPECT_EQ(navigation->topViewController(), screen);
    } else {
      ASSERT_NE(browser, nullptr);
      EXPECT_EQ(browser->urlString, c.page);
      EXPECT_EQ(browser->topViewTitle, c.title);
      EXPECT_TRUE(browser->notEncodeUrl);
    }
    // Back to the root, so the next case starts from the same stack and its top screen can't be
    // left over from this one.
    navigation->popToViewController(root, false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVVerifyNotificationViewControllerTest, SystemAndRequestNoticesOpenTheirDetailScreens) {
  // Action 2 shows msgContent in the app's own detail screen, where action 1 would open an address
  // in the browser.
  store(14, R"([{"action":2,"msgContent":"系统维护"}])");
  store(4, R"([{"msgUrl":"31","type":2}])");
  auto screen = open();
  ASSERT_TRUE(screen->tableView()->tapRow({sectionOf(*screen, "1"), 0}));
  auto system = pushed<SVSystemNotificationShowViewController>();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->title(), "系统通知");
  EXPECT_EQ(system->messageLabel()->text(), "系统维护");
  EXPECT_EQ(system->messageLabelTimes()->text(), "2014年05月14日 00:53");
  // Returns to the list so that the second tap acts on the screen that is on top.
  navigation->popToViewController(screen, false);
  ASSERT_TRUE(screen->tableView()->tapRow({sectionOf(*screen, "4"), 0}));
  auto detail = pushed<SVVerifyCommitViewController>();
  ASSERT_NE(detail, nullptr);
  // The id comes from the default sender in store, whose userId 7 is a number there and a text
  // here.
  EXPECT_EQ(detail->userID(), "7");
}

TEST_F(SVVerifyNotificationViewControllerTest, AcceptSendsOnlyWhatTheNoticeCanAnswerAndMarksItRead) {
  // Both notices are known to the server, so a missing call for 904 comes from the screen's own
  // decision and not from the server.
  verifyRoutes->addNotice(902);
  verifyRoutes->addNotice(904);
  store(2);
  store(4, R"([{"type":2}])");  // no class id: cannot be answered
  auto screen = open();
  const int classes = sectionOf(*screen, "4");
  auto classCell =
      std::dynamic_pointer_cast<SVVerifyNotificationCell>(screen->tableView()->cellForRowAtIndexPath({classes, 0}));
  ASSERT_NE(classCell, nullptr);
  touch->tapView(classCell->agreeButton());
  rt::RunLoop::main().drain();
  // Tapping agree marks the notice read even though no request can be sent for it.
  EXPECT_TRUE(classCell->isNotReadTag()->isHidden());
  EXPECT_EQ(SVOtherDB::shareOtherDB()->getUnreadRecordCountWithTypes({4}), 0);

  auto friendCell = std::dynamic_pointer_cast<SVVerifyNotificationCell>(
      screen->tableView()->cellForRowAtIndexPath({sectionOf(*screen, "3"), 0}));
  ASSERT_NE(friendCell, nullptr);
  touch->tapView(friendCell->agreeButton());
  // Calls are counted after both taps, so a request for the class notice would show up here as a
  // second one. 902 is the friend notice, 900 plus type 2.
  const auto agreed = callsTo("/v2/notice/agree");
  ASSERT_EQ(agreed.size(), 1u) << "only the friend request is answered";
  EXPECT_EQ(field(agreed[0], "noticeID"), "902");
}

TEST_F(SVVerifyNotificationViewControllerTest, DeletingOneOrAllRemovesThemFromTheStore) {
  store(2);
  store(3);
  store(99);  // a kind no section shows
  auto screen = open();
  const int friends = sectionOf(*screen, "3");
  // The swipe only uncovers the delete button; the row goes when the button is tapped.
  ASSERT_TRUE(screen->tableView()->simulateSwipeToDelete({friends, 0}));
  ASSERT_TRUE(screen->tableView()->tapDeleteConfirmation());
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(friends), 1);
  EXPECT_EQ(SVOtherDB::shareOtherDB()->getRecordeFromDatabaseWithTypeArr({2, 3}).size(), 1u);
  // Deleting an unread notice changes the count, which is announced once.
  EXPECT_EQ(countPosts, 1);

  touch->tapView(screen->clearButton());
  auto alert = lastAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "确定删除所有通知吗？");
  // Cancelling must leave the row, which also keeps something to delete for the second tap on the
  // clear button.
  ASSERT_TRUE(alert->tapButtonWithTitle("取消"));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(friends), 1);
  touch->tapView(screen->clearButton());
  ASSERT_TRUE(lastAlert()->tapButtonWithTitle("确定"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(friends), 0);
  // Type 99 has no section, so the store is asked directly: clearing covers the whole store and
  // not just the rows on screen.
  EXPECT_TRUE(SVOtherDB::shareOtherDB()->getRecordeFromDatabaseWithTypeArr({2, 3, 99}).empty())
      << "every kind goes";
  EXPECT_FALSE(screen->notDataImageView()->isHidden());
}

TEST_F(SVVerifyNotificationViewControllerTest, TheCampusVariantShowsOneExpandedSectionWithoutHeader) {
  store(20, R"([{"msgUrl":"http://school.x/n"}])");
  // A notice of another type, stored to show that this variant neither lists it nor marks it seen.
  store(2);
  auto screen = open(SVVerifyNotificationViewController::createWithCategory(20));
  EXPECT_EQ(screen->keyArr(), std::vector<std::string>{"6"});
  EXPECT_EQ(screen->topTitle(), "校园公告");
  EXPECT_TRUE(screen->clearButton()->isHidden());
  // Without a header there is nothing to tap, so the section has to be open from the start.
  EXPECT_TRUE(screen->isExpanded(0));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, 0);
  const auto rows = SVOtherDB::shareOtherDB()->getRecordeFromDatabaseWithTypeArr({2});
  ASSERT_EQ(rows.size(), 1u);
  // 1 is the value a notice keeps until a list that shows its type has been opened.
  EXPECT_EQ(rows[0]->lastReadTag, 1) << "only its own kind is marked seen";

  // A category without a section of its own gives an empty list of keys, not the full list.
  EXPECT_TRUE(SVVerifyNotificationViewController::createWithCategory(5)->keyArr().empty());
}

}  // namespace
