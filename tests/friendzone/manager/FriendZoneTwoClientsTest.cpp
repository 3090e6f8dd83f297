// Two signed-in users in turn on one stand-in, each through the friend zone's
// manager: posts, comments and praises of the one reach the other's notice
// store as the IM stand-in's pushes, kept for the author while signed out and
// fetched at the next login, counted per user.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/support/SharedInstance.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "im/file/SVFileTransfer.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "request/tasks/SVBackGroundTaskManger.h"
#include "tests/friendzone/TwoClientsTestSupport.h"

namespace {

using friendzone::FriendZoneManager;

class FriendZoneTwoClientsTest : public two_clients_test::TwoClientsTest {
 protected:
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    SharedInstance<SVBackGroundTaskManger>::free();
    TwoClientsTest::TearDown();
  }

  static FriendZoneManager& manager() {
    auto* current = FriendZoneManager::current();
    EXPECT_NE(current, nullptr);
    return *current;
  }
  // Runs one call of the signed-in user's manager and waits for its report.
  FriendZoneManager::Result call(const std::function<void(FriendZoneManager&, FriendZoneManager::Completion)>& run) {
    bool reported = false;
    FriendZoneManager::Result last;
    run(manager(), [&](const FriendZoneManager::Result& result) {
      reported = true;
      last = result;
    });
    EXPECT_TRUE(pumpUntil([&] { return reported; }));
    rt::RunLoop::main().drain();
    return last;
  }
  // The signed-in user's newest page, the post with the id picked out.
  std::shared_ptr<SVFZContentModel> feedPost(const std::string& id) {
    const auto feed = call([](auto& m, auto done) { m.loadNewestPosts(done); });
    EXPECT_TRUE(feed.ok) << feed.error;
    if (!feed.posts) return nullptr;
    for (std::size_t i = 0; i < feed.posts->count(); ++i) {
      auto post = feed.posts->objectAtIndexAs<SVFZContentModel>(i);
      if (post && post->messageID == id) return post;
    }
    ADD_FAILURE() << "post " << id << " is not in the feed";
    return nullptr;
  }
  // The pending notices of the signed-in user as "<type>:<author>:<post>:<text>".
  static std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& n : SVFDNewMsgNotify::getInstance()->loadModel()) {
      out.push_back(rt::stringValue(n["type"]) + ":" + rt::stringValue(n["userID"]) + ":" +
                    rt::stringValue(n["parentID"]) + ":" + rt::stringValue(rt::valueForKey(n, "content")));
    }
    return out;
  }
};

TEST_F(FriendZoneTwoClientsTest, EachAuthorsStoreCountsWhatTheOtherSaidAboutTheirPost) {
  // The pupil posts a picture through the background sender.
  bool sent = false;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVFZBackGroundTask::kFinishNotification, nullptr,
                                                      [&](const rt::Notification&) { sent = true; });
  auto mine = std::make_shared<SVFZSendMsgModel>();
  mine->content = "春游 的 照片";
  ASSERT_TRUE(manager().sendPostWithPictures(
      mine, {ui::Image::imageWithColor(ui::Color::red(), {40, 30})->jpegData(0.9).value()}));
  ASSERT_TRUE(pumpUntil([&] { return sent; }));
  ASSERT_EQ(routes->items().size(), 1u);
  const std::string pupilPost = routes->items()[0]["messageID"];
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->unReadCount(), 0);

  // The second user sees it with its picture, comments, praises and posts.
  ASSERT_NO_FATAL_FAILURE(switchUser());
  auto seen = feedPost(pupilPost);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->content, "春游 的 照片");
  ASSERT_TRUE(seen->resource && seen->resource->urlList->count() == 1) << "the uploaded picture comes with it";
  const auto comment = call([&](auto& m, auto done) { m.comment(seen, "明天 见 :)", nullptr, done); });
  ASSERT_TRUE(comment.ok) << comment.error;
  const auto praise = call([&](auto& m, auto done) { m.praise(seen, done); });
  ASSERT_TRUE(praise.ok) << praise.error;
  auto hers = std::make_shared<SVFZSendMsgModel>();
  hers->content = "班级 合影";
  const auto posted = call([&](auto& m, auto done) { m.sendPost(hers, done); });
  ASSERT_TRUE(posted.ok && posted.item && posted.item->messageID) << posted.error;
  const std::string otherPost = *posted.item->messageID;
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->unReadCount(), 0) << "nobody spoke of her posts yet";

  // The pupil's login fetches the two notices kept while signed out.
  ASSERT_NO_FATAL_FAILURE(switchUser());
  ASSERT_TRUE(noticesCount(2)) << SVFDNewMsgNotify::getInstance()->unReadCount();
  const std::string her = std::to_string(otherId());
  EXPECT_EQ(notices(), (std::vector<std::string>{"2:" + her + ":" + pupilPost + ":明天 见 :)", "3:" + her + ":" + pupilPost + ":"}))
      << "in the order they came, the text as written";
  // The pupil answers on her post while she is away: comment and praise.
  auto theirs = feedPost(otherPost);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(theirs->commentIDs.size(), 0u);
  ASSERT_TRUE(call([&](auto& m, auto done) { m.comment(theirs, "好 看", nullptr, done); }).ok);
  ASSERT_TRUE(call([&](auto& m, auto done) { m.praise(theirs, done); }).ok);
  auto again = feedPost(pupilPost);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->commentIDs.size(), 1u);
  EXPECT_EQ(again->praiseIDs.size(), 1u);
  EXPECT_FALSE(again->praiseID) << "her praise is not the pupil's own";
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->unReadCount(), 2) << "one's own words are no notice";

  // Her store counts hers only; the pupil's stay kept for the pupil.
  ASSERT_NO_FATAL_FAILURE(switchUser());
  ASSERT_TRUE(noticesCount(2)) << SVFDNewMsgNotify::getInstance()->unReadCount();
  const std::string me = std::to_string(pupilId());
  EXPECT_EQ(notices(), (std::vector<std::string>{"2:" + me + ":" + otherPost + ":好 看", "3:" + me + ":" + otherPost + ":"}));
  SVFDNewMsgNotify::getInstance()->removeModel();
  EXPECT_EQ(SVFDNewMsgNotify::getInstance()->unReadCount(), 0);

  ASSERT_NO_FATAL_FAILURE(switchUser());
  ASSERT_TRUE(noticesCount(2));
  EXPECT_EQ(notices().size(), 2u) << "her reading took nothing of the pupil's";
}

}  // namespace
