// The class circle's screens against the stand-in: the feed, the post cell's
// geometry, the post detail with its comments and the hot topics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/alerts/SVFZAlertView.h"
#include "common/coretext/SVFZLabel.h"
#include "common/photo/ImageMemoryCache.h"
#include "common/navigation/ClassCircleInputs.h"
#include "common/navigation/HotTopicsInputs.h"
#include "foundation/cache/SVCachedModel.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/classcircle/SVCZAddView.h"
#include "friendzone/screens/classcircle/SVCZCommentViewController.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "friendzone/screens/classcircle/SVCZMainViewController.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "friendzone/screens/classcircle/SVHTMainViewController.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"

namespace {

using classcircle_test::ClassCircleTest;

class ClassCircleScreensTest : public ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    registerFriendZoneScreens();
  }
  std::shared_ptr<SVCZMainViewController> openFeed() {
    auto feed = std::dynamic_pointer_cast<SVCZMainViewController>(
        ui::makeScreen(ClassCircleInputs::kScreen, [](ClassCircleInputs& in) { in.type = "class"; }));
    EXPECT_TRUE(feed);
    return show(feed);
  }
  template <typename T>
  bool settled(const std::shared_ptr<T>& screen) {
    const bool done = pumpUntil([&] { return !screen->table()->reloading(); });
    rt::RunLoop::main().drain();
    return done;
  }
  // A pull at the top (0) or the bottom (1), as the table reports it while it shows its loading.
  template <typename T>
  void pull(const std::shared_ptr<T>& screen, int direction) {
    screen->table()->showLoading();
    screen->svEgoRefreshTableDidTriggerRefresh(*screen->table(), direction);
  }
  std::shared_ptr<SVCZMainCell> feedCell(SVCZMainViewController& feed, int row) {
    auto& table = *feed.table();
    const auto path = ui::IndexPath::indexPathForRow(row, 1);
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<SVCZMainCell>(table.cellForRowAtIndexPath(path));
  }
};

TEST(ClassCirclePostCellTest, RowHeightsComeFromThePostAlone) {
  const double t = SVFZLabel::parmForLabel("周末愉快", SVCZMainCell::kTextWidth, SVCZMainCell::kMeasureStyle)->height;
  ASSERT_GT(t, 0);
  auto post = [](rt::Json dict) { return SVCZTalkModel::createWithDictionary(dict); };
  struct Case {
    const char* name;
    rt::Json dict;
    double height;
  };
  const std::vector<Case> cases = {
      {"text only", {{"txt", "周末愉快"}}, t + 134},
      {"voice note", {{"txt", "周末愉快"}, {"Audio", "http://x/a.mp3"}}, t + 49 + 134},
      {"four pictures", {{"txt", "周末愉快"}, {"pictures", {"http://x/1", "http://x/2", "http://x/3", "http://x/4"}}},
       t + 207 + 5 + 134},
      {"seven pictures", {{"txt", "周末愉快"}, {"pictures", rt::Json(std::vector<std::string>(7, "http://x/p"))}},
       t + 308 + 5 + 134},
      {"one picture not cached", {{"txt", "周末愉快"}, {"pictures", {"http://x/none"}}}, t + 150 + 5 + 134},
      {"forward of a deleted post", {{"txt", "周末愉快"}, {"origintid", "5"}}, t + 134 + 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(SVCZMainCell::getHeight(*post(c.dict)), c.height);
  }
}

TEST(ClassCirclePostCellTest, OnePictureIsBoxedByItsCachedSize) {
  struct Case {
    double w, h;
    ui::Size box;
    double area;
  };
  const std::vector<Case> cases = {
      {600, 300, {150, 75}, 75}, {100, 80, {100, 80}, 150}, {300, 600, {75, 150}, 150}, {0, 0, {113, 150}, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(SVCZAddView::boxForSize(c.w, c.h), c.box);
    const std::string url = "http://x/" + std::to_string(c.w) + "x" + std::to_string(c.h);
    if (c.w > 0) SVCZAddView::cache().setObject(url, ui::Image::imageWithColor(ui::Color::red(), {c.w, c.h}));
    auto post = SVCZTalkModel::createWithDictionary({{"pictures", {url}}});
    EXPECT_DOUBLE_EQ(SVCZAddView::heightForModel(*post), c.area);
  }
}

TEST_F(ClassCircleScreensTest, TheFeedShowsTheClassCircleNewestFirstAndKeepsItForTheNextOpening) {
  auto feed = openFeed();
  EXPECT_TRUE(feed->isEmpty()) << "nothing cached, nothing shown yet";
  ASSERT_TRUE(settled(feed));
  EXPECT_TRUE(feed->isEmpty()) << "a reply without posts leaves the empty state";

  classmatePost("#春游# 周三出发", 1700000000000);
  const auto own = routes->addPost(me(), "我", "我的作业", {{"createDate", "1700000005000"}});
  pull(feed, 0);
  ASSERT_TRUE(settled(feed));
  EXPECT_FALSE(feed->isEmpty());
  EXPECT_TRUE(feed->showsWriteButton());
  ASSERT_EQ(feed->table()->numberOfRowsInSection(1), 2);
  auto first = feedCell(*feed, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->model()->text(), "我的作业");
  EXPECT_FALSE(first->btnDel()->isHidden()) << "the own post can be deleted";
  EXPECT_TRUE(feedCell(*feed, 1)->btnDel()->isHidden()) << "someone else's cannot";
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(friendzone::ClassCircleManager::kMaxTimeKey), "1700000005001");

  // Liked through the cell: the count rises once the server agreed.
  auto other = feedCell(*feed, 1);
  other->btnZan()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  ASSERT_TRUE(pumpUntil([&] { return other->model()->liked(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(feedCell(*feed, 1)->btnZan()->titleForState(ui::ControlStateNormal), "1");

  // A post published elsewhere goes on top without a reload.
  auto published = SVCZTalkModel::createWithDictionary({{"Id", 999}, {"txt", "新帖"}});
  rt::NotificationCenter::defaultCenter().postNotificationName(friendzone::ClassCircleManager::kFinishNotification,
                                                               published, rt::Json{{"u_type", 502}});
  ASSERT_EQ(feed->table()->numberOfRowsInSection(1), 3);
  EXPECT_EQ(feed->list()->postAt(0).get(), published.get());

  // Opened again, the cached list shows before any reply.
  feed->back();
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pumpUntil([&] { return friendzone::ClassCircleManager::current()->cachedClassCircle() &&
                                     friendzone::ClassCircleManager::current()->cachedClassCircle()->count() == 3; }));
  server->faults().inject(backend::HttpFault::Delay, "/v2/t/list", 1, std::chrono::milliseconds(2000));
  auto again = openFeed();
  EXPECT_FALSE(again->isEmpty());
  EXPECT_EQ(again->table()->numberOfRowsInSection(1), 3);
  server->faults().clear();
  (void)own;
}

TEST_F(ClassCircleScreensTest, LoadingMoreAppendsOnlyWhatFollowsTheLastPostAndOfflineEndsTheLoading) {
  for (int i = 0; i < 11; ++i) classmatePost("post " + std::to_string(i), 1700000000000 + i * 1000);
  auto feed = openFeed();
  ASSERT_TRUE(settled(feed));
  ASSERT_EQ(feed->list()->count(), 10u);
  pull(feed, 1);
  ASSERT_TRUE(settled(feed));
  ASSERT_EQ(feed->list()->count(), 11u);
  EXPECT_EQ(feed->list()->postAt(10)->text(), "post 0");

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  pull(feed, 0);
  ASSERT_TRUE(settled(feed)) << "without network the loading ends";
  EXPECT_EQ(feed->list()->count(), 11u) << "and the list stays";
}

TEST_F(ClassCircleScreensTest, TheDetailPagesCommentsWithoutShowingOneTwiceAndCountsANewComment) {
  const auto stored = classmatePost("开放日", 1700000000000);
  const long long id = rt::longLongValue(stored["Id"]);
  for (int i = 0; i < 10; ++i) routes->addComment(classmate.userId, classmate.realName, id, "c" + std::to_string(i));
  auto post = SVCZTalkModel::createWithDictionary(routes->posts(me()).front());
  auto detail = ui::ViewController::make<SVCZCommentViewController>();
  detail->talkModel = post;
  show(detail);
  ASSERT_TRUE(settled(detail));
  ASSERT_EQ(detail->comments().size(), 10u);
  EXPECT_EQ(detail->comments().front()->text(), "c0") << "a page shows its oldest comment first";

  detail->sendComment("我也来", nullptr, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return detail->isCommented(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(detail->comments().back()->text(), "我也来");
  EXPECT_EQ(post->commentCount(), 11);
  EXPECT_EQ(detail->table()->numberOfRowsInSection(1), 11);

  // The next page now holds c0, which is shown already.
  pull(detail, 1);
  ASSERT_TRUE(settled(detail));
  std::vector<long long> ids;
  for (const auto& comment : detail->comments()) ids.push_back(comment->postId());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no comment shown twice";
  EXPECT_EQ(detail->comments().size(), 11u);

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  pull(detail, 0);
  EXPECT_TRUE(settled(detail)) << "without network the loading ends";
}

TEST_F(ClassCircleScreensTest, HotTopicsListTheirPostsAndATopicOpensByNameWithOrWithoutItsMarks) {
  routes->addTopic("春游");
  classmatePost("#春游# 周三", 1700000000000);
  classmatePost("别的事", 1700000001000);
  auto topics = std::dynamic_pointer_cast<SVHTMainViewController>(ui::makeScreen(HotTopicsInputs::kScreen));
  ASSERT_TRUE(topics);
  show(topics);
  ASSERT_TRUE(settled(topics));
  ASSERT_EQ(topics->table()->numberOfRowsInSection(0), 1);
  auto cell = topics->table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "春游");
  EXPECT_EQ(cell->detailTextLabel()->text(), "1条");

  ASSERT_TRUE(topics->table()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  auto posts = std::dynamic_pointer_cast<SVHTItemViewController>(topScreen());
  ASSERT_TRUE(posts);
  ASSERT_TRUE(settled(posts));
  ASSERT_EQ(posts->list()->count(), 1u);
  EXPECT_EQ(posts->list()->postAt(0)->text(), "#春游# 周三");
  EXPECT_EQ(posts->topicText(), "#春游#");

  for (const char* name : {"#春游#", "春游"}) {
    auto byName = ui::ViewController::make<SVHTItemViewController>();
    byName->setTname(name);
    EXPECT_EQ(byName->tname(), "春游");
    EXPECT_EQ(byName->topicText(), "#春游#");
  }

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  pull(posts, 0);
  EXPECT_TRUE(settled(posts)) << "without network the loading ends";
}

}  // namespace
