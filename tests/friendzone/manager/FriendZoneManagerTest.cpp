#include "friendzone/manager/FriendZoneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/session/UserSession.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZContentModelManager.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/im/FriendZoneNoticePush.h"

namespace {

using friendzone::FriendZoneManager;

// The signed-in pupil on both halves of the stand-in; the friend zone's
// notices travel as the IM stand-in's pushes.
class FriendZoneManagerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    routes = backend::FriendZoneRoutes::install(*server);
    // The sink holds a bare pointer to the IM half and no share in it, so TearDown has to clear
    // the sink before the base fixture takes things down.
    routes->setNoticeSink([im = im.get()](std::int64_t author, const std::string& notice) {
      backend::pushFriendZoneNotice(*im, static_cast<std::uint32_t>(author), notice);
    });
    backend::BackendUser other;
    other.realName = "王芳";
    other.password = "secret2";
    // The returned record is kept instead of `other`, because the tests need its userId.
    friendUser = server->data().addUser(other);
  }
  void TearDown() override {
    routes->setNoticeSink(nullptr);
    // Test bodies register observers under `this` whose lambdas refer to locals of the test. Those
    // locals are gone by now, so a notification posted during the base TearDown must find no
    // observer left.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }

  static FriendZoneManager& manager() {
    auto* current = FriendZoneManager::current();
    EXPECT_NE(current, nullptr);
    return *current;
  }
  // Runs one call and waits for its report.
  FriendZoneManager::Result call(const std::function<void(FriendZoneManager&, FriendZoneManager::Completion)>& run) {
    int reports = 0;
    FriendZoneManager::Result last;
    run(manager(), [&](const FriendZoneManager::Result& result) {
      ++reports;
      last = result;
    });
    EXPECT_TRUE(pumpUntil([&] { return reports > 0; }));
    // Waiting ends at the first report. Draining afterwards gives a second, wrong report the
    // chance to arrive, so the count of 1 below means exactly once.
    rt::RunLoop::main().drain();
    EXPECT_EQ(reports, 1);
    return last;
  }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  backend::BackendUser friendUser;
};

TEST_F(FriendZoneManagerTest, APostCommentedAndPraisedByAnotherReachesTheAuthorAsNotices) {
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "see you at 3 pm";
  const auto sent = call([&](auto& m, auto done) { m.sendPost(post, done); });
  ASSERT_TRUE(sent.ok) << sent.error;
  ASSERT_TRUE(sent.item && sent.item->messageID);
  EXPECT_EQ(sent.item->State, SVFZContentModel::kStateSent);
  const std::string postId = *sent.item->messageID;
  EXPECT_EQ(routes->items().at(0)["content"], "see you at 3 pm") << "the text arrives as it was written";

  // The other user comments and praises; the stand-in pushes both to the author.
  routes->addChild(friendUser.userId, 2, postId, "好 的");
  // The second argument is the kind of child: the 2 above makes a comment, this 3 a praise, both
  // under the same post id.
  routes->addChild(friendUser.userId, 3, postId, "");
  // The two pushes may arrive apart; reading the list at a count of 1 would miss the praise.
  ASSERT_TRUE(pumpUntil([] { return SVFDNewMsgNotify::getInstance()->unReadCount() == 2; }));
  const auto notices = SVFDNewMsgNotify::getInstance()->loadModel();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0]["content"], "好 的");
  EXPECT_EQ(rt::stringValue(notices[0]["parentID"]), postId);
  EXPECT_TRUE(notices[0]["dicModels"].contains(postId)) << "the push carries the post";

  // The author's own praise is no notice; the feed shows all three children.
  const auto praised = call([&](auto& m, auto done) { m.praise(sent.item, done); });
  ASSERT_TRUE(praised.ok) << praised.error;
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->unReadCount(), 2);
  const auto feed = call([](auto& m, auto done) { m.loadNewestPosts(done); });
  ASSERT_TRUE(feed.ok) << feed.error;
  ASSERT_EQ(feed.posts->count(), 1u);
  auto shown = feed.posts->objectAtIndexAs<SVFZContentModel>(0);
  EXPECT_EQ(shown->commentIDs.size(), 1u);
  // One praise from the other user and one from the author make 2, while praiseID names the
  // author's own only.
  EXPECT_EQ(shown->praiseIDs.size(), 2u);
  EXPECT_EQ(shown->praiseID, praised.item->messageID);
  EXPECT_EQ(shown->dicModels.find(shown->commentIDs[0])->account, std::to_string(friendUser.userId))
      << "someone who is no friend shows as the id";
  // One post gives sequence 1; the three children added under it have not raised the number.
  EXPECT_EQ(rt::longLongValue(rt::UserDefaults::standard().objectForKey(FriendZoneManager::kMaxSeqKey)), 1)
      << "the poll asks above the newest post seen";
}

TEST_F(FriendZoneManagerTest, APraiseIsRememberedForTheUserUntilWithdrawn) {
  routes->addPost(friendUser.userId, "first");
  const auto feed = call([](auto& m, auto done) { m.loadNewestPosts(done); });
  ASSERT_TRUE(feed.ok);
  auto post = feed.posts->objectAtIndexAs<SVFZContentModel>(0);
  int finished = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, FriendZoneManager::kFinishNotification, nullptr,
                                                      [&](const rt::Notification&) { ++finished; });
  const auto praised = call([&](auto& m, auto done) { m.praise(post, done); });
  ASSERT_TRUE(praised.ok) << praised.error;
  EXPECT_EQ(finished, 1);
  // The manager's memory and the post object passed in both take the id from the answer; no feed
  // is loaded in between.
  EXPECT_EQ(manager().rememberedPraise(*post->messageID), praised.item->messageID);
  EXPECT_EQ(post->praiseID, praised.item->messageID);

  const auto withdrawn = call([&](auto& m, auto done) { m.withdrawPraise(post, done); });
  ASSERT_TRUE(withdrawn.ok) << withdrawn.error;
  EXPECT_EQ(manager().rememberedPraise(*post->messageID), std::nullopt);
  EXPECT_FALSE(post->praiseID);
  // The pupil's praise was the only one, so withdrawing it leaves the list empty on the same
  // object.
  EXPECT_TRUE(post->praiseIDs.empty());
  EXPECT_EQ(finished, 2);
}

TEST_F(FriendZoneManagerTest, PendingNoticesSurviveARestartAndAreAnnouncedAtTheNextStart) {
  const auto post = routes->addPost(pupil.userId, "mine");
  routes->addChild(friendUser.userId, 2, post["messageID"], "hello");
  ASSERT_TRUE(pumpUntil([] { return SVFDNewMsgNotify::getInstance()->unReadCount() == 1; }));
  // Work still queued from this push runs now, so it cannot end up in `announced` after the
  // restart.
  rt::RunLoop::main().drain();

  // A new process: the store is made again and reads the user's notices back
  // from the file.
  ASSERT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
  SharedInstance<SVFDNewMsgNotify>::free();
  SVCachedModel::free();
  std::vector<rt::Json> announced;
  // The observer has to be in place before the first getInstance() below, since making the store
  // is what announces the count.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVFDNewMsgNotify::kNewCommentNotification, nullptr,
      [&](const rt::Notification& n) { announced.push_back(n.userInfo); });
  ASSERT_TRUE(pumpUntil([] { return SVFDNewMsgNotify::getInstance()->unReadCount() == 1; }));
  EXPECT_EQ(announced, std::vector<rt::Json>{1});
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->loadModel().at(0)["content"], "hello");
}

TEST_F(FriendZoneManagerTest, TheFeedIsCachedForItsUserWithPendingPostsInFront) {
  routes->addPost(friendUser.userId, "older");
  routes->addPost(friendUser.userId, "newer");
  const auto feed = call([](auto& m, auto done) { m.loadNewestPosts(done); });
  ASSERT_TRUE(feed.ok);
  // The user id is part of the key, which keeps the cached feeds of two users apart.
  const std::string key = "SVFZMainViewController_" + std::to_string(pupil.userId);
  SVFZContentModelManager kept(key);
  kept.setModels(feed.posts);
  kept.save();

  SVFZSendMsgModel sending;
  sending.content = "on its way";
  sending.messageID = "task-1";
  SVFZContentModelManager again(key);
  // Two cached posts and one pending make 3. Loading again replaces the list, so repeated rounds
  // of this wait do not pile up copies of the pending post.
  ASSERT_TRUE(pumpUntil([&] {
    again.load({SVFZParseController::parseSendMsgInfo(nullptr, sending)});
    return again.getCount() == 3;
  }));
  EXPECT_EQ(again.getModelByIndex(0)->State, SVFZContentModel::kStateSending);
  EXPECT_EQ(again.getModelByIndex(1)->content, "newer");
  EXPECT_EQ(again.getModelByIndex(2)->content, "older");
  // The index counts the pending post in front: "older" is second in the cache but at 2 here.
  EXPECT_EQ(again.getModelIndexByID(*again.getModelByIndex(2)->messageID), 2);
}

}  // namespace
