/*
 * Drives the friend zone timeline screen inside a test window against a local HTTP backend, and
 * checks the rows, the stored feed and the backend's items together. A test seeds posts through
 * the backend routes or the feed cache, opens the screen, then calls the controller's own handlers
 * or posts the notifications it listens to. Replies, alert taps and picture decodes arrive through
 * the main run loop, so a test has to run or drain that loop before it looks at their results.
 * Posts sit in table section 1, newest first, and section 0 has a header but no rows. The feed
 * outlives a controller, which lets several tests close the timeline and open it again.
 */
#include "friendzone/screens/timeline/SVFZMainViewController.h"

#include <gtest/gtest.h>

#include "common/navigation/PostDetailInputs.h"
#include "foundation/cache/SVCachedModel.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZContentModelManager.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/ImageResources.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/WindowPicture.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

// Author of the posts that are not the signed-in user's. It has to differ from me(), because the
// delete button and the backend's refusal to delete depend on whose post it is.
constexpr std::int64_t kFriend = 900;

// Fixture shared by the timeline tests. Its helpers wait on the main run loop instead of sleeping,
// and each wait gives up after five seconds.
class TimelineTest : public screen_test::ScreenTest {
 protected:
  // The base SetUp goes first because the routes are installed on the server it provides. Services
  // and screens are registered here so that makeScreen can build the timeline by name in each
  // test.
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
    routes = backend::FriendZoneRoutes::install(*server);
  }
  // Builds the screen through the registry, shows it and returns once its load has ended with
  // expectedRows rows. A wrong row count is recorded as a failure but the controller is still
  // returned; null comes back only when the registry gives no timeline, so callers assert on the
  // result.
  std::shared_ptr<SVFZMainViewController> open(std::size_t expectedRows) {
    auto timeline = std::dynamic_pointer_cast<SVFZMainViewController>(ui::makeScreen(TimelineInputs::kScreen));
    EXPECT_TRUE(timeline);
    if (!timeline) return nullptr;
    show(timeline);
    waitForRows(*timeline, expectedRows);
    return timeline;
  }
  // Waits for both conditions at once: the count alone could already be met by cached rows while
  // the request is still running. With rows of 0 it ends as soon as loading does, which says
  // nothing about the empty picture. The final layout gives the table its cells for the new rows.
  void waitForRows(SVFZMainViewController& timeline, std::size_t rows) {
    EXPECT_TRUE(rt::RunLoop::main().runUntil(
        [&] {
          return !timeline.table()->reloading() &&
                 timeline.contentModelManager().getCount() == static_cast<int>(rows);
        },
        std::chrono::seconds(5)))
        << "rows: " << timeline.contentModelManager().getCount();
    timeline.table()->layoutIfNeeded();
  }
  // Returns the outcome instead of asserting, so that the caller can stop its own test with
  // ASSERT_TRUE. An ASSERT in here would leave only the helper.
  bool waitFor(const std::function<bool()>& done) {
    return rt::RunLoop::main().runUntil(done, std::chrono::seconds(5));
  }
  // The row number equals the post's index in the content model manager. The row is scrolled to
  // the top first because a table holds cells just for rows in view, so the call also moves the
  // table. The result is null when there is no cell or it is of another class.
  std::shared_ptr<SVFZTableViewCell> cellAt(SVFZMainViewController& timeline, int row) {
    const auto path = ui::IndexPath::indexPathForRow(row, 1);
    timeline.table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    timeline.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVFZTableViewCell>(timeline.table()->cellForRowAtIndexPath(path));
  }
  std::int64_t me() const { return pupil.userId; }
  // Counts what the backend holds now, not what was sent to it, so a withdrawn praise or a deleted
  // comment lowers the number. In these tests type 2 is a comment and type 3 a praise.
  int serverItems(int type) const {
    int n = 0;
    for (const auto& item : routes->items())
      if (rt::intValue(item["type"]) == type) ++n;
    return n;
  }
  // Answers the delete question: button 0 deletes and button 1 cancels. Exactly one alert must be
  // up, so an alert left over from an earlier step fails here. The drain runs what the tap has
  // posted, but a request it starts may still be under way on return.
  static void confirmAlert(long index) {
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "是否删除这条消息");
    EXPECT_TRUE(alerts[0]->tapButtonAtIndex(index));
    rt::RunLoop::main().drain();
  }

  // The backend's store, shared with the running server. Tests add posts to it directly, as if
  // other users had written them, and read it back to see what a request changed.
  std::shared_ptr<backend::FriendZoneRoutes> routes;
};

TEST_F(TimelineTest, ShowsTheNewestPageThenOlderPagesUntilNoneAndKeepsTheFeedForNextTime) {
  // Thirteen posts make one full page of ten and a rest of three. Sequence numbers run from 1 to
  // 13, so the first page holds 13 down to 4 and minSeq() becomes 4.
  for (int i = 1; i <= 13; ++i) routes->addPost(kFriend, "post " + std::to_string(i));
  auto timeline = open(10);
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->title(), "朋友圈");
  EXPECT_EQ(timeline->contentModelManager().getModelByIndex(0)->content, "post 13");
  EXPECT_EQ(timeline->minSeq(), 4);
  EXPECT_EQ(rt::intValue(rt::UserDefaults::standard().objectForKey("svfz_max_seq")), 13);
  EXPECT_EQ(timeline->table()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(timeline->table()->numberOfRowsInSection(1), 10);
  EXPECT_DOUBLE_EQ(*timeline->heightForHeaderInSection(*timeline->table(), 0), 275);

  // The second argument picks the direction: 1 asks for posts older than minSeq(), 0 asks for the
  // newest page.
  timeline->svEgoRefreshTableDidTriggerRefresh(*timeline->table(), 1);
  waitForRows(*timeline, 13);
  EXPECT_EQ(timeline->contentModelManager().getModelByIndex(12)->content, "post 1");
  EXPECT_EQ(timeline->minSeq(), 1);
  // minSeq() is 1 by now, so the footer turns to NoMore within the call itself and no wait is
  // needed before the check.
  timeline->svEgoRefreshTableDidTriggerRefresh(*timeline->table(), 1);
  EXPECT_EQ(timeline->table()->refreshFooterView()->state(), ui::PullRefreshState::NoMore)
      << "below seq 2 nothing is asked";

  // Popping drops the navigation stack's hold and reset() drops the test's, so the next makeScreen
  // starts from a new controller. The drain lets work posted by the old one finish first.
  navigation->popToRootViewControllerAnimated(false);
  timeline.reset();
  rt::RunLoop::main().drain();
  // With the newest page failing, rows in the second timeline can only come from the cache. The
  // check asks for at least 10, so it holds whether or not the three older posts were kept as
  // well.
  server->faults().inject(backend::HttpFault::Status500, "/friendscircle/getnewmsg");
  auto again = std::dynamic_pointer_cast<SVFZMainViewController>(ui::makeScreen(TimelineInputs::kScreen));
  show(again);
  EXPECT_GE(again->contentModelManager().getCount(), 10) << "the cached feed shows before any reply";
  server->faults().clear();
}

// After a restart the feed comes from the cache's file, in the XML form a
// phone kept from before or the list form the timeline writes now, with each
// post's comments; a damaged list file is logged and the timeline opens as
// with no cache. The newest page fails throughout, so only the cache shows.
TEST_F(TimelineTest, AfterARestartTheFeedShowsFromEitherFormOfTheCacheFile) {
  // The feed is stored per user. The same key names the row in modelCache and, hashed, the list
  // file further down.
  const std::string key = "SVFZMainViewController_" + std::to_string(me());
  auto cache = SVCachedModel::SObject();
  auto feed = std::make_shared<SVFZContentModels>();
  feed->init();
  // Each id supplies the rest of its post: "P2" gives seq "2", the text "帖子 P2" and one comment
  // "P2c". The comment's id goes into commentIDs and its body into dicModels under that id, so
  // both must survive the round trip.
  for (const char* id : {"P2", "P1"}) {
    auto post = SVFZContentModel::createWithDictionary(
        {{"messageID", id}, {"type", 1}, {"userID", kFriend}, {"seq", std::string(id).substr(1)}, {"content", std::string("帖子 ") + id},
         {"commentCount", 1}, {"commentIDs", rt::Json::array({std::string(id) + "c"})}});
    post->dicModels.put(std::string(id) + "c", rt::Json{{"messageID", std::string(id) + "c"}, {"type", 2},
                                                        {"userID", kFriend}, {"content", "评论 " + std::string(id)}});
    feed->addObject(post);
  }
  {
    // Written straight into the database and not through the cache object, so the XML form is on
    // disk without the cache having produced it.
    SQLiteConnection db(cache->dbPath());
    ASSERT_TRUE(db.open());
    const std::string xml = *rt::PropertyList::toXml(feed->toDictionary());
    ASSERT_TRUE(db.executeUpdate("INSERT OR REPLACE INTO modelCache ('key','value') VALUES (?,?)",
                                 {key, rt::Json::binary(std::vector<std::uint8_t>(xml.begin(), xml.end()))}));
  }
  server->faults().inject(backend::HttpFault::Status500, "/friendscircle/getnewmsg");
  // The list form lives in a ModelLists folder beside the database, in a file named after the MD5
  // of the key.
  const auto listFile = cache->dbPath().parent_path() / "ModelLists" / (rt::md5Hex(key) + ".list");

  // Both passes run the same checks on different starting points. The first begins with the XML
  // row inserted above; closing its timeline writes the list file, which is then there for the
  // second.
  for (const char* form : {"the XML form", "the list form"}) {
    SCOPED_TRACE(form);
    cache->clearCache();  // what a restart leaves: the file only
    auto timeline = open(2);
    ASSERT_TRUE(timeline);
    const auto first = timeline->contentModelManager().getModelByIndex(0);
    EXPECT_EQ(first->content, "帖子 P2");
    ASSERT_TRUE(first->dicModels.find("P2c"));
    EXPECT_EQ(first->dicModels.find("P2c")->content, "评论 P2");
    ASSERT_TRUE(cellAt(*timeline, 1));
    navigation->popToRootViewControllerAnimated(false);
    timeline.reset();
    rt::RunLoop::main().drain();
    // The list file is written in the background. Without this wait the existence check, and the
    // next pass, could run before the file is complete.
    ASSERT_TRUE(cache->waitForFileWork(std::chrono::seconds(5)));
    EXPECT_TRUE(rt::Files::exists(listFile)) << "written in the list form as the timeline goes";
  }

  // Gathers Error lines alone, so finding "is truncated" in them also shows the level at which the
  // damage was logged.
  std::string lines;
  rt::Log::setObserver([&](rt::Log::Level level, const std::string& line) {
    if (level == rt::Log::Level::Error) lines += line + "\n";
  });
  // Keeping the first half of the bytes leaves a file that starts correctly and ends too early.
  // The cache is cleared again afterwards, since a feed still in memory would be served without
  // reading the damaged file.
  const std::string whole = *rt::Files::readAll(listFile);
  ASSERT_TRUE(rt::Files::writeAtomically(listFile, whole.substr(0, whole.size() / 2)).ok());
  cache->clearCache();
  auto timeline = open(0);
  rt::Log::setObserver(nullptr);
  ASSERT_TRUE(timeline);
  EXPECT_NE(lines.find("is truncated"), std::string::npos) << lines;
  EXPECT_FALSE(timeline->isEmpty()) << "as with no cache: the empty picture waits for an empty page";
  server->faults().clear();
}

// Rows out of sight hold an estimate until they come into view: scrolled to
// the bottom, the last post still shows whole at its own height.
TEST_F(TimelineTest, TheLastPostShowsWholeAtTheBottomOfTheFeed) {
  // Lengths go from 30 to 300 characters, so the rows differ in height and one estimate cannot fit
  // them all. The newest and longest post is row 0; row 9 is the 30-character one.
  for (int i = 1; i <= 10; ++i) routes->addPost(kFriend, std::string(static_cast<std::size_t>(i * 30), 'x'));
  auto timeline = open(10);
  ASSERT_TRUE(timeline);
  auto table = timeline->table();
  const auto last = ui::IndexPath::indexPathForRow(9, 1);
  table->scrollToRowAtIndexPath(last, ui::TableViewScrollPosition::Bottom, false);
  table->layoutIfNeeded();
  auto cell = table->cellForRowAtIndexPath(last);
  ASSERT_TRUE(cell);
  // The three checks belong together: the cell has its measured height, its lower edge is the end
  // of the content, and the table is scrolled as far as it goes. A leftover estimate in the
  // content size would break one of them.
  EXPECT_DOUBLE_EQ(cell->frame().height(), *timeline->heightForRowAtIndexPath(*table, last));
  EXPECT_DOUBLE_EQ(cell->frame().maxY(), table->contentSize().height);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

// Covers the way into the empty state and the way out: the table is hidden and the tagged picture
// shown, then the first page with a post reverses both.
TEST_F(TimelineTest, AnEmptyFriendZoneShowsTheEmptyPicture) {
  auto timeline = open(0);
  ASSERT_TRUE(timeline);
  ASSERT_TRUE(waitFor([&] { return timeline->isEmpty(); }));
  EXPECT_TRUE(timeline->table()->isHidden());
  auto picture = timeline->view()->viewWithTag(SVFZMainViewController::kEmptyTag);
  ASSERT_TRUE(picture);
  EXPECT_DOUBLE_EQ(picture->frame().width(), 252);
  EXPECT_EQ(timeline->view()->backgroundColor(), ui::Color::whiteColor());

  routes->addPost(kFriend, "first words");
  timeline->svEgoRefreshTableDidTriggerRefresh(*timeline->table(), 0);
  waitForRows(*timeline, 1);
  EXPECT_FALSE(timeline->table()->isHidden()) << "a page with posts ends the empty state";
  EXPECT_FALSE(timeline->view()->viewWithTag(SVFZMainViewController::kEmptyTag));
}

// Runs praise, comment, expanding and deleting on one feed. The steps build on each other: both
// counts and heights are compared with what the step before left behind.
TEST_F(TimelineTest, PraiseCommentAndDeleteActOnTheServerAndTheRows) {
  const auto theirs = routes->addPost(kFriend, "their post");
  routes->addPost(me(), "my post");
  auto timeline = open(2);
  ASSERT_TRUE(timeline);
  // The signed-in user's post was added last and is therefore row 0; the friend's is row 1.
  auto mine = timeline->contentModelManager().getModelByIndex(0);
  auto other = timeline->contentModelManager().getModelByIndex(1);
  ASSERT_EQ(other->messageID, theirs["messageID"].get<std::string>());
  const double plainHeight = *timeline->heightForRowAtIndexPath(*timeline->table(), ui::IndexPath::indexPathForRow(1, 1));

  auto cell = cellAt(*timeline, 1);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->delBtn()->isHidden());
  // The praise button is a toggle. praiseID holds the signed-in user's own praise and is empty
  // without one, while praiseIDs lists the praises of the post.
  timeline->PraiseBtnClick(other, *cell);
  ASSERT_TRUE(waitFor([&] { return other->praiseID.has_value(); }));
  EXPECT_EQ(serverItems(3), 1);
  EXPECT_EQ(other->praiseIDs.size(), 1u);
  timeline->sendComment("nice one", other, nullptr);
  ASSERT_TRUE(waitFor([&] { return other->commentIDs.size() == 1; }));
  EXPECT_EQ(serverItems(2), 1);
  const double grown = *timeline->heightForRowAtIndexPath(*timeline->table(), ui::IndexPath::indexPathForRow(1, 1));
  EXPECT_GT(grown, plainHeight) << "the row is measured again with its praise and comment";
  // Fetched again because the row may have been reloaded since, and the earlier cell need not be
  // the one now showing the post.
  cell = cellAt(*timeline, 1);
  EXPECT_FALSE(cell->replyView()->isHidden());

  timeline->PraiseBtnClick(other, *cell);
  ASSERT_TRUE(waitFor([&] { return !other->praiseID.has_value(); }));
  EXPECT_EQ(serverItems(3), 0) << "a second tap withdraws the praise";

  // commentIDs gives the order and dicModels the messages, so a comment is looked up by its id.
  auto comment = other->dicModels.copyOf(other->commentIDs[0]);
  timeline->del(comment, *cell);
  confirmAlert(1);
  EXPECT_EQ(serverItems(2), 1) << "取消 deletes nothing";
  timeline->del(comment, *cell);
  confirmAlert(0);
  ASSERT_TRUE(waitFor([&] { return other->commentIDs.empty(); }));
  EXPECT_EQ(serverItems(2), 0);

  const auto row0 = ui::IndexPath::indexPathForRow(0, 1);
  const double before = *timeline->heightForRowAtIndexPath(*timeline->table(), row0);
  // The text is changed on the model directly, so the row's height has to be worked out anew after
  // expandClick.
  mine->content = std::string(600, 'w') + " end";
  timeline->expandClick(mine, *cellAt(*timeline, 0));
  const double collapsed = *timeline->heightForRowAtIndexPath(*timeline->table(), row0);
  // Only the text's share of the row changes: the old label height goes out and 155 comes in, 140
  // for the shortened text and 15 for the button. A row of 100 with a 20 point label would become
  // 100 - 20 + 155 = 235.
  EXPECT_DOUBLE_EQ(collapsed, before - SVFZLabel::parmForLabel("my post", 240, 5)->height + 155)
      << "a changed post is measured again: a long text shows 140 points and the button";

  auto mineCell = cellAt(*timeline, 0);
  EXPECT_FALSE(mineCell->delBtn()->isHidden());
  timeline->del(mine, *mineCell);
  confirmAlert(0);
  waitForRows(*timeline, 1);
  EXPECT_EQ(timeline->contentModelManager().getModelByIndex(0), other);
  auto last = cellAt(*timeline, 0);
  timeline->del(other, *last);
  confirmAlert(0);
  // A refusal changes nothing in the feed that could be waited for. The test waits until no
  // request is in flight and then drains the loop, so the reply has been handled before the rows
  // are counted.
  ASSERT_TRUE(waitFor([] { return net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(timeline->contentModelManager().getCount(), 1) << "someone else's post is refused and stays";
}

// Follows posts that are still being sent, using the notifications a sending task would post. The
// messageID in the request ties a later failure or success to its pending row.
TEST_F(TimelineTest, PendingPostsComeFirstFailCanBeDeletedAndTurnIntoSentPosts) {
  routes->addPost(kFriend, "older");
  auto timeline = open(1);
  ASSERT_TRUE(timeline);
  auto& center = rt::NotificationCenter::defaultCenter();
  // Builds the userInfo for a post, u_type 503. The result key is left out when there is no
  // result, as for a start or a failure.
  auto info = [](const rt::Json& request, const rt::Json& result) {
    rt::Json userInfo = {{"u_type", 503}, {"u_req_model", request}};
    if (!result.is_null()) userInfo["u_res_model"] = result;
    return userInfo;
  };
  const rt::Json first = {{"messageID", "task-1"}, {"content", "on its way"}, {"userID", me()}};
  const rt::Json second = {{"messageID", "task-2"}, {"content", "also on its way"}, {"userID", me()}};
  center.postNotificationName("SVFZRequestNotification", nullptr, info(first, nullptr));
  center.postNotificationName("SVFZRequestNotification", nullptr, info(second, nullptr));
  // The count is checked without draining, so a pending post must be added while the notification
  // is delivered. The order is now task-2, task-1, then the post from the server.
  ASSERT_EQ(timeline->contentModelManager().getCount(), 3);
  EXPECT_EQ(timeline->contentModelManager().getModelByIndex(0)->messageID, "task-2");
  EXPECT_EQ(timeline->contentModelManager().getModelByIndex(1)->State, SVFZContentModel::kStateSending);

  center.postNotificationName("SVFZRequestFailedNotification", nullptr, info(first, nullptr));
  rt::RunLoop::main().drain();
  auto failed = timeline->contentModelManager().getModelByIndex(1);
  EXPECT_EQ(failed->State, SVFZContentModel::kStateFailed);
  auto cell = cellAt(*timeline, 1);
  EXPECT_GT(cell->failedSendView()->alpha(), 0);
  // The pending posts are both short texts, so their rows differ only by the 30 points of the
  // failed one's resend bar.
  EXPECT_DOUBLE_EQ(*timeline->heightForRowAtIndexPath(*timeline->table(), ui::IndexPath::indexPathForRow(1, 1)),
                   *timeline->heightForRowAtIndexPath(*timeline->table(), ui::IndexPath::indexPathForRow(0, 1)) + 30);
  // The backend has not seen this post, so its store must be the same size after the delete.
  const std::size_t itemsBefore = routes->items().size();
  timeline->del(failed, *cell);
  confirmAlert(0);
  EXPECT_EQ(timeline->contentModelManager().getCount(), 2);
  EXPECT_EQ(routes->items().size(), itemsBefore) << "a pending post is deleted without a request";

  // Held across the failure and the resend, which shows that the same model object changes state
  // and is not replaced by a new one.
  auto waiting = timeline->contentModelManager().getModelByIndex(0);
  center.postNotificationName("SVFZRequestFailedNotification", nullptr, info(second, nullptr));
  rt::RunLoop::main().drain();
  ASSERT_EQ(waiting->State, SVFZContentModel::kStateFailed);
  timeline->resend(waiting, *cellAt(*timeline, 0));
  EXPECT_EQ(waiting->State, SVFZContentModel::kStateSending) << "resent: sending again";
  EXPECT_EQ(cellAt(*timeline, 0)->failedSendView()->alpha(), 0) << "the resend bar goes";

  // A praise made on the detail of a post that is only pending is not the feed's.
  center.postNotificationName("SVFZRequestFinishNotification", nullptr,
                              rt::Json{{"u_type", 530}, {"u_req_parent_model", {{"messageID", "task-2"}}}});
  EXPECT_FALSE(timeline->needReload());

  // The server's answer carries a new id and a sequence number. The pending row is found by the
  // request's "task-2" and replaced, so the count stays 2, the pending list empties and the stored
  // maximum rises to 77.
  const rt::Json sent = {{"messageID", "m-77"}, {"seq", "77"}, {"content", "also on its way"}, {"userID", me()}, {"type", 1}};
  center.postNotificationName("SVFZRequestFinishNotification", nullptr, info(second, sent));
  ASSERT_EQ(timeline->contentModelManager().getCount(), 2);
  EXPECT_TRUE(timeline->contentModelManager().bgTaskArray().empty());
  EXPECT_EQ(timeline->contentModelManager().getModelByIndex(0)->messageID, "m-77");
  EXPECT_EQ(rt::intValue(rt::UserDefaults::standard().objectForKey("svfz_max_seq")), 77);
}

// Covers the notice bar in the header and the reload mark, both of which change while another
// screen may lie on top of the timeline.
TEST_F(TimelineTest, TheNoticeBarCountsOpensTheListAndDetailChangesReloadOnReturn) {
  routes->addPost(kFriend, "a post");
  auto timeline = open(1);
  ASSERT_TRUE(timeline);
  // The first element is the number of notices; the second, which may be missing, is a picture
  // address. The update is applied through the main loop, hence the drain after each call.
  timeline->setNewMsgCount(rt::Json::array({3, "http://127.0.0.1:1/a.png"}));
  rt::RunLoop::main().drain();
  EXPECT_EQ(timeline->unReadCountNotify(), 3);
  // The header is 275 points for the cover and 50 more for the notice bar, 325 in all.
  EXPECT_DOUBLE_EQ(*timeline->heightForHeaderInSection(*timeline->table(), 0), 325);
  EXPECT_EQ(timeline->labelMsgCount()->text(), "3条新消息");
  // Asking for the header view is what shows or hides the bar, so it is called by hand before
  // isHidden() is checked.
  timeline->viewForHeaderInSection(*timeline->table(), 0);
  EXPECT_FALSE(timeline->msgNoteView()->isHidden());
  timeline->setNewMsgCount(rt::Json::array({0}));
  rt::RunLoop::main().drain();
  timeline->viewForHeaderInSection(*timeline->table(), 0);
  EXPECT_DOUBLE_EQ(*timeline->heightForHeaderInSection(*timeline->table(), 0), 275);
  EXPECT_EQ(timeline->labelMsgCount()->text(), "3条新消息") << "a count of 0 keeps the old text";
  EXPECT_TRUE(timeline->msgNoteView()->isHidden());

  timeline->setNewMsgCount(rt::Json::array({2}));
  rt::RunLoop::main().drain();
  // The tap opens the notice list and also sets the count back to 0.
  ASSERT_TRUE(timeline->msgNoteView()->tap());
  EXPECT_EQ(topScreen()->className(), "SVFZNewMsgNotifyViewController");
  EXPECT_EQ(timeline->unReadCountNotify(), 0);

  auto post = timeline->contentModelManager().getModelByIndex(0);
  // Unlike a change to a pending post, this one names a post in the feed, so it marks the timeline
  // for reload. The mark stays until the timeline is on top again.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      "SVFZRequestFinishNotification", nullptr,
      rt::Json{{"u_type", 534}, {"u_req_parent_model", {{"messageID", post->messageID.value_or("")}}}});
  EXPECT_TRUE(timeline->needReload());
  navigation->popToViewController(timeline, false);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(timeline->needReload()) << "consumed when the timeline is back on top";
}

TEST_F(TimelineTest, RendersPostsOfEveryAttachmentAndRunKind) {
  const std::string base = server->endpoints().webBaseURL();
  // Makes n attachments with numbered names: the first one for ".jpg" ends in /none0.jpg, with
  // /t0.jpg as its thumbnail.
  auto items = [&](int n, const std::string& ext) {
    rt::Json list = rt::Json::array();
    for (int i = 0; i < n; ++i)
      list.push_back({{"url", base + "/none" + std::to_string(i) + ext}, {"thumbnail", base + "/t" + std::to_string(i) + ext},
                      {"size", "640x480"}});
    return list;
  };
  // One text mixes a web address, a topic between # signs and an emoticon code, so the label has
  // to draw each kind of run.
  routes->addPost(kFriend, "看 http://example.org/a 和 #春游# /微笑", {{"type", 1}, {"urlList", items(4, ".jpg")}});
  routes->addPost(kFriend, "一张照片", {{"type", 1}, {"urlList", items(1, ".jpg")}});
  routes->addPost(kFriend, "语音", {{"type", 2}, {"playTime", 12}, {"urlList", items(1, ".mp3")}});
  // Added last, so this linked post is row 0 and the one seen in the first picture; the four-photo
  // post ends up as row 3. Its comment and praise make the reply area draw too.
  const auto linked = routes->addPost(me(), "", {{"type", 4}, {"title", "科技节作品展"}, {"urlList", items(1, ".html")}});
  routes->addChild(kFriend, 2, linked["messageID"], "好作品 /微笑");
  routes->addChild(kFriend, 3, linked["messageID"], "");
  auto timeline = open(4);
  ASSERT_TRUE(timeline);
  const auto picture = testing_support::windowPicture(*window, "timeline.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelWidth(), static_cast<int>(window->bounds().width()));
  EXPECT_EQ(picture->pixelHeight(), static_cast<int>(window->bounds().height()));
  const ui::Rgba white{255, 255, 255, 255};
  const double top = 64 + 275;  // below the cover header
  EXPECT_GT(testing_support::inkIn(*picture, ui::RectMake(0, 64, 320, 255), white), 1000) << "the cover";
  EXPECT_GT(testing_support::inkIn(*picture, ui::RectMake(60, top, 260, 120), white), 200) << "the first post";
  for (int row = 0; row < 4; ++row) {
    auto cell = cellAt(*timeline, row);
    ASSERT_TRUE(cell);
    const auto shot = testing_support::windowPicture(*window, "timeline-" + std::to_string(row) + ".png");
    ASSERT_TRUE(shot);
    // Converting to a null view gives window coordinates, which match the picture because it has
    // one pixel per point. An attachment area without height has nothing to draw and is passed
    // over.
    const ui::Rect onScreen = cell->resourceView()->convertRectToView(cell->resourceView()->bounds(), nullptr);
    SCOPED_TRACE(row);
    if (onScreen.height() > 0) {
      EXPECT_GT(testing_support::inkIn(*shot, onScreen, white), 100) << "the attachment";
    }
  }
}

// After a restart nothing is decoded yet: the cached rows are laid out with
// a plain band where the cover goes and the avatar without its frame, and
// both pictures are drawn once their decodes have arrived on the main queue.
// Opened again, the decoded pictures show at once.
TEST_F(TimelineTest, TheFirstScreenIsLaidOutBeforeTheHeadersPicturesAreDecodedAndTheyShowWhenTheyArrive) {
  // Three short posts fit on one screen, so visibleCells() can be expected to hold every row.
  for (int i = 1; i <= 3; ++i) routes->addPost(kFriend, "post " + std::to_string(i));
  auto cached = open(3);
  ASSERT_TRUE(cached);
  navigation->popToRootViewControllerAnimated(false);
  cached.reset();
  // The first opening's decodes handed over first: one that ended after the
  // clear would leave its picture in the resources.
  ASSERT_TRUE(waitFor([] { return ui::ImageResources::shared().backgroundCount() == 0; }));
  rt::RunLoop::main().drain();
  ui::ImageResources::shared().clear();

  // Pushed and laid out without running the main queue: what a first screen
  // shows before any posted work has run.
  auto pushAndLayOut = [&] {
    // open() would not do here: it runs the main loop until loading ends, and finished decodes
    // could be delivered along with it.
    auto timeline = std::dynamic_pointer_cast<SVFZMainViewController>(ui::makeScreen(TimelineInputs::kScreen));
    navigation->pushViewController(timeline, false);
    timeline->table()->layoutIfNeeded();
    return timeline;
  };
  // The cover is the header's first subview. Null means that the header is empty or starts with
  // another kind of view.
  auto coverOf = [](SVFZMainViewController& timeline) {
    auto header = timeline.headerView();
    return header->subviews().empty() ? nullptr : std::dynamic_pointer_cast<ui::ImageView>(header->subviews().front());
  };
  // The avatar is the first button in the header and its frame is that button's background for the
  // normal state. Null also means that the frame has not been decoded yet.
  auto avatarFrameOf = [](SVFZMainViewController& timeline) -> std::shared_ptr<ui::Image> {
    for (const auto& view : timeline.headerView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
        return button->backgroundImageForState(ui::ControlStateNormal);
    return nullptr;
  };
  auto timeline = pushAndLayOut();
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->table()->visibleCells().size(), 3u) << "the cached rows are laid out";
  auto cover = coverOf(*timeline);
  ASSERT_TRUE(cover);
  EXPECT_FALSE(cover->image()) << "the cover is not decoded on the first screen's road";
  EXPECT_FALSE(avatarFrameOf(*timeline)) << "nor the avatar's frame";
  EXPECT_NE(cover->backgroundColor(), ui::Color::clear());
  // The cover above the avatar and the name, where the window shows it.
  const ui::Rect onScreen = cover->convertRectToView(ui::RectMake(0, 0, 320, 190), nullptr);
  auto before = testing_support::windowPicture(*window, "timeline-band.png");
  ASSERT_TRUE(before);
  // One pixel from the middle column, just inside the top edge, gives the band's colour. Comparing
  // the whole area with it shows an even band without fixing which colour it is.
  const ui::Rgba band = before->pixelAt(160, static_cast<int>(onScreen.minY()) + 1);
  EXPECT_EQ(testing_support::inkIn(*before, onScreen, band), 0) << "a plain band";

  // The wait runs the main loop, which is how the decodes get delivered. Cover and frame are
  // waited for one after the other, since either may arrive first.
  ASSERT_TRUE(waitFor([&] { return cover->image() != nullptr; }));
  EXPECT_EQ(cover->image()->name(), "svfz_corver_2");
  EXPECT_FALSE(cover->image()->isPlaceholder());
  ASSERT_TRUE(waitFor([&] { return avatarFrameOf(*timeline) != nullptr; }));
  const auto frame = avatarFrameOf(*timeline);
  EXPECT_EQ(frame->name(), "svfz_heaer_background");
  EXPECT_FALSE(frame->isPlaceholder());
  // The opening's refresh ends meanwhile and takes its header band away,
  // which moves the cover up: it is found where it is drawn now.
  ASSERT_TRUE(waitFor([&] { return !timeline->table()->reloading(); }));
  timeline->table()->layoutIfNeeded();
  const ui::Rect nowOnScreen = cover->convertRectToView(ui::RectMake(0, 0, 320, 190), nullptr);
  auto after = testing_support::windowPicture(*window, "timeline-cover.png");
  ASSERT_TRUE(after);
  // The cover's picture drawn to fill its frame (255 points high).
  const auto& image = *cover->image();
  for (const double y : {2.0, 95.0, 188.0}) {
    SCOPED_TRACE(y);
    const ui::Rgba drawn = after->pixelAt(160, static_cast<int>(nowOnScreen.minY() + y));
    // Maps a height in the 255 point frame to a row of the source picture: y = 95 in a picture 510
    // pixels high is row 190. Both samples are taken from the middle column, and the margin of 12
    // per channel leaves room for scaling.
    const ui::Rgba source = image.pixelAt(image.pixelWidth() / 2, static_cast<int>(y / 255 * image.pixelHeight()));
    EXPECT_NEAR(drawn.r, source.r, 12);
    EXPECT_NEAR(drawn.g, source.g, 12);
    EXPECT_NEAR(drawn.b, source.b, 12);
  }
  EXPECT_GT(testing_support::inkIn(*after, nowOnScreen, band), 1000) << "no longer the band";

  // Closed and opened as before, but the image resources are not cleared this time, so the decoded
  // pictures are still there.
  navigation->popToRootViewControllerAnimated(false);
  timeline.reset();
  rt::RunLoop::main().drain();
  auto again = pushAndLayOut();
  ASSERT_TRUE(again);
  auto coverAgain = coverOf(*again);
  ASSERT_TRUE(coverAgain);
  // Compares pointers, not pixels: the new cover view must use the very picture decoded earlier.
  EXPECT_EQ(coverAgain->image(), image.shared_from_this()) << "a decoded cover shows at once";
  EXPECT_EQ(avatarFrameOf(*again), frame) << "and the decoded frame";
}

// Checks that changes made through the manager on one model object reach the timeline's separate
// object for the same post.
TEST_F(TimelineTest, APraiseAndCommentMadeOnTheDetailReachTheTimelinesOwnPost) {
  routes->addPost(kFriend, "a post");
  auto timeline = open(1);
  ASSERT_TRUE(timeline);
  auto post = timeline->contentModelManager().getModelByIndex(0);
  // The detail holds a copy of the post, as when it is opened from a notice.
  auto copy = SVFZContentModel::createWithDictionary(post->toDictionary());
  auto detail = ui::makeScreen(PostDetailInputs::kScreen, [&](PostDetailInputs& in) { in.talkModel = copy; });
  ASSERT_TRUE(detail);
  show(detail);
  auto* manager = friendzone::FriendZoneManager::current();
  ASSERT_TRUE(manager);
  bool praised = false, commented = false;
  // The praise is finished before the comment starts, so each result flag reports on one request.
  manager->praise(copy, [&](const friendzone::FriendZoneManager::Result& r) { praised = r.ok; });
  ASSERT_TRUE(waitFor([&] { return praised; }));
  manager->comment(copy, "from the detail", nullptr, [&](const friendzone::FriendZoneManager::Result& r) { commented = r.ok; });
  ASSERT_TRUE(waitFor([&] { return commented; }));
  // The manager's callback only says that the request succeeded. The timeline fetches the children
  // on its own, so its post may catch up later and has to be waited for.
  ASSERT_TRUE(waitFor([&] { return post->commentIDs.size() == 1 && post->praiseIDs.size() == 1; }))
      << "the timeline's own post takes the children from the server";
  EXPECT_TRUE(post->praiseID.has_value()) << "the signed-in user's praise is known as such";
  // Still set because the detail lies on top; returning to the timeline clears it and redraws the
  // row.
  EXPECT_TRUE(timeline->needReload());

  navigation->popToViewController(timeline, false);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(timeline->needReload());
  auto cell = cellAt(*timeline, 0);
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->replyView()->isHidden()) << "the row shows the praise and the comment";
}

}  // namespace
