// The class circle's screens against the stand-in: the feed, the post cell's
// geometry and picture cache, the post detail with its comments (rows, link
// taps, the bubble behind them, the inert post row) and the hot topics.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/alerts/SVFZAlertView.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZLabel.h"
#include "common/helpers/SVFDUtil.h"
#include "common/photo/ImageMemoryCache.h"
#include "common/navigation/ClassCircleInputs.h"
#include "common/navigation/HotTopicsInputs.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/cache/SVCachedModel.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/screens/classcircle/SVCZAddView.h"
#include "friendzone/screens/classcircle/SVCZCommentCell.h"
#include "friendzone/screens/classcircle/SVCZCommentMainCell.h"
#include "friendzone/screens/classcircle/SVCZCommentViewController.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "friendzone/screens/classcircle/SVCZMainViewController.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "friendzone/screens/classcircle/SVHTMainViewController.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"
#include "tools/backend/http/routes/PictureRoutes.h"

namespace {

using classcircle_test::ClassCircleTest;

// Drives the class circle's view controllers and cells through the fixture's server and run loop,
// with plain tests beside them for row heights, the picture cache and comment times. A screen test
// usually stores posts through routes, opens a screen, waits with settled() and then reads the
// table, its cells or the models behind them. pull() starts another load, which again needs
// settled() before the result is read. Cells are fetched through feedCell() or detailCell(), which
// first scroll the row into view. The picture cache, the user-info cache, the friend lookup and
// the reachability override are shared state, which the tests or the fixture put back.
class ClassCircleScreensTest : public ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    registerFriendZoneScreens();
  }
  // Opens the feed through the screen registry with the type "class", so
  // registerFriendZoneScreens() must have run. It returns without waiting for the first load,
  // which lets a test look at the state before any reply.
  std::shared_ptr<SVCZMainViewController> openFeed() {
    auto feed = std::dynamic_pointer_cast<SVCZMainViewController>(
        ui::makeScreen(ClassCircleInputs::kScreen, [](ClassCircleInputs& in) { in.type = "class"; }));
    EXPECT_TRUE(feed);
    return show(feed);
  }
  // Waits for the table to stop reloading, then drains the main loop so that blocks queued by the
  // reply have run before the caller reads cells or models. The result is false if the wait gave
  // up, and callers that read loaded data assert on it.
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
  // Posts are in section 1 of the feed. The row is scrolled to and laid out first because a table
  // returns cells for visible rows; the result is null when there is no cell or it has another
  // type.
  std::shared_ptr<SVCZMainCell> feedCell(SVCZMainViewController& feed, int row) {
    auto& table = *feed.table();
    const auto path = ui::IndexPath::indexPathForRow(row, 1);
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<SVCZMainCell>(table.cellForRowAtIndexPath(path));
  }
  // The detail of a stored post, once its first page of comments is shown.
  std::shared_ptr<SVCZCommentViewController> openDetail(const rt::Json& stored) {
    auto detail = ui::ViewController::make<SVCZCommentViewController>();
    // The model has to be in place before show(), since the screen loads the comments of that
    // post.
    detail->talkModel = SVCZTalkModel::createWithDictionary(stored);
    show(detail);
    EXPECT_TRUE(settled(detail));
    return detail;
  }
  // Fetches a row of the detail, section 0 being the post and section 1 its comments. The cell is
  // also rendered, so its labels are drawn before a caller looks for touch targets. A row of
  // another cell type gives null, which the tests use to check the type.
  template <typename Cell>
  std::shared_ptr<Cell> detailCell(SVCZCommentViewController& detail, int row, int section) {
    auto& table = *detail.table();
    const auto path = ui::IndexPath::indexPathForRow(row, section);
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(path));
    if (cell) {
      EXPECT_TRUE(ui::ScreenRenderer::render(*cell).ok());
    }
    return cell;
  }
  // Taps the label's first touch target holding a run that `wanted` accepts
  // (any target when none is given); false when there is none.
  bool tapRun(const std::shared_ptr<SVFZLabel>& label,
              const std::function<bool(const SVFZCoreTextBase&)>& wanted = nullptr) {
    for (const auto& target : label->arrayPos()) {
      // A target needs a rectangle to be tapped, and with a filter at least one non-null run that
      // passes it; the first such target is tapped and the search ends.
      if (target->rects.empty()) continue;
      if (wanted && std::none_of(target->userdata.begin(), target->userdata.end(),
                                 [&](const auto& run) { return run && wanted(*run); }))
        continue;
      const ui::Rect r = target->rects.front();
      touch->tap(label->convertPointToView({r.midX(), r.midY()}, window));
      rt::RunLoop::main().drain();
      return true;
    }
    return false;
  }
};

// The text is the same in every case, so its measured height t is a common term and each row shows
// what one kind of content adds to t + 134. A voice note adds 49, pictures add their area plus 5,
// and a forward whose source is gone adds 35. Going from four pictures to seven raises the area
// from 207 to 308.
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

// A picture is shrunk to fit 150 by 150 with its proportions kept, and never enlarged: 600x300
// becomes 150x75, while 100x80 stays as it is. The reserved height is not simply the box's height:
// 100x80 still reserves 150, and 600x300 reserves 75. An unknown size, given as 0x0, falls back to
// 113x150.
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
    // The size is part of the address, so each case has its own cache key and can't pick up
    // another case's picture.
    const std::string url = "http://x/" + std::to_string(c.w) + "x" + std::to_string(c.h);
    // The 0x0 case puts nothing in the cache, so heightForModel() has no size to go by and must
    // use its fallback of 150.
    if (c.w > 0) SVCZAddView::cache().setObject(url, ui::Image::imageWithColor(ui::Color::red(), {c.w, c.h}));
    auto post = SVCZTalkModel::createWithDictionary({{"pictures", {url}}});
    EXPECT_DOUBLE_EQ(SVCZAddView::heightForModel(*post), c.area);
  }
}

// The cache is shared by all SVCZAddView users, so the test empties it at the start to get exact
// counts and again at the end. Keys 0 to kCacheLimit - 1 fill it, and one more key forces a single
// eviction. If showing a picture did not count as use, picture 0 would go instead of picture 1.
TEST(ClassCirclePictureCacheTest, TheThirtyFirstPictureEvictsTheLeastRecentlyUsedAndAShownPictureCountsAsUsed) {
  auto& cache = SVCZAddView::cache();
  cache.removeAllObjects();
  auto url = [](int i) { return "http://x/cache/" + std::to_string(i); };
  for (int i = 0; i < static_cast<int>(SVCZAddView::kCacheLimit); ++i)
    cache.setObject(url(i), ui::Image::imageWithColor(ui::Color::red(), {40, 30}));
  ASSERT_EQ(cache.count(), SVCZAddView::kCacheLimit);

  // Showing picture 0 again makes picture 1 the least recently used.
  auto view = ui::View::make<SVCZAddView>(ui::RectMake(0, 0, 320, 0));
  view->doSVAddShowView(SVCZTalkModel::createWithDictionary({{"pictures", {url(0)}}}));
  cache.setObject(url(30), ui::Image::imageWithColor(ui::Color::red(), {40, 30}));

  EXPECT_EQ(cache.count(), SVCZAddView::kCacheLimit);
  // These lookups come after the last insertion, so whatever they do to the order of use can't
  // change what was evicted.
  EXPECT_FALSE(cache.objectForKey(url(1))) << "the least recently used picture went";
  EXPECT_TRUE(cache.objectForKey(url(0))) << "the picture shown again stayed";
  EXPECT_TRUE(cache.objectForKey(url(2)));
  EXPECT_TRUE(cache.objectForKey(url(30)));
  cache.removeAllObjects();
}

// Feeds createDate to a comment cell in different shapes and checks the label. Five minutes are 5
// * 60 * 1000 = 300000 milliseconds, accepted as text or as a number. Text that isn't a number and
// a missing date both count as 0, and a number beyond the range of long long is taken as its
// maximum. The expected dates come from SVFDUtil::getDate itself, so they don't depend on the
// machine's time zone.
TEST(ClassCircleCommentCellTest, TheTimeIsRelativeToMillisecondsAndAMalformedTimeStillShows) {
  const long long now = static_cast<long long>(rt::Date::now().timeIntervalSince1970() * 1000);
  struct Case {
    const char* name;
    rt::Json createDate;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"five minutes ago as text", std::to_string(now - 5 * 60 * 1000), "5分钟前"},
      {"five minutes ago as a number", now - 5 * 60 * 1000, "5分钟前"},
      {"not a number", "昨天", SVFDUtil::getDate(0)},
      {"too large", "99999999999999999999999", SVFDUtil::getDate(std::numeric_limits<long long>::max())},
      {"absent", nullptr, SVFDUtil::getDate(0)},
  };
  auto cell = ui::TableViewCell::make<SVCZCommentCell>(ui::TableViewCellStyle::Default, SVCZCommentCell::kIdentifier);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Json dict = {{"txt", "好"}, {"account", "王芳"}};
    // A null in the table means the key is left out of the post altogether, not sent as a JSON
    // null.
    if (!c.createDate.is_null()) dict["createDate"] = c.createDate;
    ASSERT_NO_THROW(cell->setModel(SVCZTalkModel::createWithDictionary(dict)));
    EXPECT_EQ(cell->labelTime()->text(), c.shown);
  }
}

TEST_F(ClassCircleScreensTest, CommentRowsShowAuthorTimeTextAndTheAvatarTheUserCacheKnows) {
  auto pictures = backend::PictureRoutes::install(*server);
  auto png = ui::Image::imageWithColor(ui::Color::red(), {80, 80})->pngData();
  ASSERT_TRUE(png.ok());
  const std::string cachedAvatar = pictures->putPicture("avatars/wang.png", png.value());
  const long long stranger = 990001;
  // Profiles remembered from earlier lookups would answer before the lookup set below, so the
  // cache is emptied first.
  SVFZParseController::clearUserInfoCache();
  // Knows the classmate and nobody else, so one comment gets its avatar from here and the other
  // has to do without. The lambda refers to locals of this test, which is why it is unset before
  // the test returns.
  SVFZParseController::setFriendLookup([&](long long id) -> std::optional<friendzone::AuthorProfile> {
    if (id != classmate.userId) return std::nullopt;
    friendzone::AuthorProfile profile;
    profile.avatar = cachedAvatar;
    return profile;
  });
  const auto stored = classmatePost("开放日", 1700000000000);
  const long long id = rt::longLongValue(stored["Id"]);
  routes->addComment(classmate.userId, classmate.realName, id, "几点开始？");
  routes->addComment(stranger, "李老师", id, "九点");
  // The comments are stored before the detail opens, so its first load already brings both.
  auto detail = openDetail(stored);
  ASSERT_EQ(detail->table()->numberOfRowsInSection(1), 2);

  struct Row {
    std::string name, text, avatar;
  };
  const std::vector<Row> rows = {{classmate.realName, "几点开始？", cachedAvatar}, {"李老师", "九点", ""}};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    auto cell = detailCell<SVCZCommentCell>(*detail, row, 1);
    ASSERT_TRUE(cell) << "comment rows are comment cells";
    // The controller is cast to its delegate base before comparing, because the address of a base
    // subobject may differ from that of the whole object.
    EXPECT_EQ(cell->delegate().get(), static_cast<SVCZCommentCellDelegate*>(detail.get()));
    EXPECT_EQ(cell->labelUserName()->text(), rows[row].name);
    EXPECT_EQ(cell->labelTime()->text(), "刚刚") << "written just now, in milliseconds";
    EXPECT_EQ(cell->labelContent()->shownText(), rows[row].text);
    EXPECT_EQ(rt::stringValue(cell->model()->avatar.value_or("")), rows[row].avatar)
        << "the cache's avatar replaces the comment's; an unknown author keeps the comment's";
    EXPECT_EQ(cell->labelContent()->frame().origin, (ui::Point{60, 27}));
    // A comment row is its text measured at width 250 plus 32, so a longer text makes a taller
    // row.
    EXPECT_DOUBLE_EQ(detail->table()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 1)).height(),
                     SVFZLabel::parmForLabel(rows[row].text, 250, 0)->height + 32);
  }
  // The red of the served avatar in the middle of the first row's avatar view.
  auto avatar = detailCell<SVCZCommentCell>(*detail, 0, 1)->imageAvatar();
  // True once the served red picture is on screen. The placeholder and the default header icon are
  // ruled out first, and then the centre pixel must be pure red. It is polled because the avatar
  // arrives after the row is shown.
  auto shownRed = [&] {
    auto image = avatar->image();
    if (!image || image->isPlaceholder() || image->name() == "svfz_icon_header") return false;
    const auto pixel = image->pixelAt(static_cast<int>(image->size().width / 2), static_cast<int>(image->size().height / 2));
    return pixel.r == 255 && pixel.g == 0 && pixel.b == 0;
  };
  EXPECT_TRUE(pumpUntil(shownRed)) << "the cached avatar is loaded into the row";
  SVFZParseController::setFriendLookup(nullptr);
  SVFZParseController::clearUserInfoCache();
}

TEST_F(ClassCircleScreensTest, ALinkTappedInACommentOpensTheWebPageAndTopicsOrFacesOpenNothing) {
  const auto stored = classmatePost("开放日", 1700000000000);
  const long long id = rt::longLongValue(stored["Id"]);
  routes->addComment(classmate.userId, classmate.realName, id, "报名 http://example.com/signup 截止周五");
  routes->addComment(classmate.userId, classmate.realName, id, "#春游# 真好");
  routes->addComment(classmate.userId, classmate.realName, id, "/微笑");
  auto detail = openDetail(stored);
  ASSERT_EQ(detail->table()->numberOfRowsInSection(1), 3);

  // These rows come first because the link in row 0 puts another screen on top of the detail. The
  // result of tapRun() is ignored: whether or not the label has a target to tap, the detail must
  // stay on top.
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    auto cell = detailCell<SVCZCommentCell>(*detail, row, 1);
    ASSERT_TRUE(cell);
    tapRun(cell->labelContent());
    EXPECT_EQ(topScreen(), detail) << "a topic or a face opens nothing";
  }

  auto cell = detailCell<SVCZCommentCell>(*detail, 0, 1);
  ASSERT_TRUE(cell);
  // The link stands in the middle of plain text, so the run is picked by isLink() rather than by
  // taking the first target.
  ASSERT_TRUE(tapRun(cell->labelContent(), [](const SVFZCoreTextBase& run) { return run.isLink(); }));
  auto page = std::dynamic_pointer_cast<SVHomeworkShowViewController>(topScreen());
  ASSERT_TRUE(page) << "the link opens the in-app web page";
  EXPECT_EQ(page->urlString, "http://example.com/signup");
  EXPECT_EQ(page->topViewTitle, "");
}

TEST_F(ClassCircleScreensTest, TheBubbleBehindTheCommentsIsHiddenWithoutCommentsAndSpansThemOtherwise) {
  const auto lonely = classmatePost("没人评论", 1700000000000);
  auto empty = openDetail(lonely);
  ASSERT_TRUE(empty->background());
  EXPECT_TRUE(empty->background()->isHidden()) << "no comment, no bubble";
  EXPECT_EQ(empty->table()->subviews().front(), empty->background()) << "behind the table's other subviews";
  // The first detail is left, and its closing finished, before a second one is shown.
  empty->back();
  rt::RunLoop::main().drain();

  const auto stored = classmatePost("开放日", 1700000001000);
  const long long id = rt::longLongValue(stored["Id"]);
  for (int i = 0; i < 3; ++i) routes->addComment(classmate.userId, classmate.realName, id, "c" + std::to_string(i));
  auto detail = openDetail(stored);
  // Compares the bubble with the table's current geometry, so the same check works again after a
  // comment is added. The bubble starts 10 above the end of the post row and runs to the end of
  // the content, with 10 free on either side: in a table 320 wide it is 300 wide at x = 10. A
  // failed ASSERT in here leaves the lambda, not the test.
  auto spansTheComments = [&] {
    auto& table = *detail->table();
    const double top = SVCZCommentMainCell::getHeight(*detail->talkModel) - 10;
    const ui::Rect expected =
        ui::RectMake(10, top, table.bounds().width() - 20, table.contentSize().height - top);
    EXPECT_FALSE(detail->background()->isHidden());
    EXPECT_EQ(detail->background()->frame(), expected);
    EXPECT_EQ(table.subviews().front(), detail->background());
    auto row = detailCell<SVCZCommentCell>(*detail, 0, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->backgroundColor(), ui::Color::clear()) << "the bubble shows through the comment rows";
  };
  spansTheComments();
  // Guards against a bubble that matches the formula but has next to no height.
  EXPECT_GT(detail->background()->frame().height(), 44);
  ASSERT_TRUE(detail->background()->image());
  EXPECT_FALSE(detail->background()->image()->isPlaceholder()) << "the bundle has the bubble image";
  EXPECT_EQ(detail->background()->image()->capInsets(), (ui::EdgeInsets{20, 50, 0, 0}));

  const double before = detail->background()->frame().height();
  detail->sendComment("我也去", nullptr, nullptr);
  // The comment counts as sent once isCommented() turns true; the drain after it lets the table
  // and the bubble take their new size before they are measured.
  ASSERT_TRUE(pumpUntil([&] { return detail->isCommented(); }));
  rt::RunLoop::main().drain();
  spansTheComments();
  EXPECT_GT(detail->background()->frame().height(), before) << "a new comment lengthens it";
}

TEST_F(ClassCircleScreensTest, ThePostRowShowsThePostButItsButtonsAndTextDoNothing) {
  // The post belongs to the signed-in user, the one case in which the feed shows a delete button,
  // so a hidden button here is due to the detail.
  const auto own = routes->addPost(me(), "我", "看 http://example.com/plan", {{"createDate", "1700000000000"}});
  auto detail = openDetail(own);
  auto cell = detailCell<SVCZCommentMainCell>(*detail, 0, 0);
  ASSERT_TRUE(cell) << "the post row is the detail's own post cell";
  EXPECT_EQ(cell->model(), detail->talkModel);
  EXPECT_TRUE(cell->btnDel()->isHidden()) << "not even the own post can be deleted here";
  // The detail's row is 38 shorter than the same post in the feed, and the bottom view takes the
  // last 41 of it. A feed height of 234 would give a row of 196 with the bottom view from 155 to
  // 196.
  const double rowHeight = SVCZMainCell::getHeight(*detail->talkModel) - 38;
  EXPECT_DOUBLE_EQ(detail->table()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).height(), rowHeight);
  EXPECT_EQ(cell->viewBottom()->frame(), ui::RectMake(0, rowHeight - 41, cell->frame().width(), 41));
  EXPECT_TRUE(cell->clipsToBounds());

  // The events are sent to the buttons directly, so even the hidden delete button is exercised and
  // would act if a handler were still attached.
  for (const auto& button : {cell->btnAvatar(), cell->btnZan(), cell->btnLeave(), cell->btnForward(), cell->btnDel()}) {
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  }
  tapRun(cell->labelContent());
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), detail) << "nothing opens";
  // A reload goes out after anything the taps could have sent.
  pull(detail, 0);
  ASSERT_TRUE(settled(detail));
  // Both the server's copy and the screen's model are checked, since a like or a deletion could
  // change one without the other.
  const auto posts = routes->posts(me());
  ASSERT_EQ(posts.size(), 1u) << "the post was not deleted";
  EXPECT_EQ(rt::longLongValue(posts.front()["Like"]), 0) << "no like was sent";
  EXPECT_FALSE(detail->talkModel->liked());
}

TEST_F(ClassCircleScreensTest, TheFeedShowsTheClassCircleNewestFirstAndKeepsItForTheNextOpening) {
  auto feed = openFeed();
  EXPECT_TRUE(feed->isEmpty()) << "nothing cached, nothing shown yet";
  ASSERT_TRUE(settled(feed));
  EXPECT_TRUE(feed->isEmpty()) << "a reply without posts leaves the empty state";

  classmatePost("#春游# 周三出发", 1700000000000);
  // Created five seconds after the classmate's post, so newest first puts it in row 0 and the
  // classmate's in row 1.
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
  // The stored time is one past the newest post: 1700000005000 gives 1700000005001.
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(friendzone::ClassCircleManager::kMaxTimeKey), "1700000005001");

  // Liked through the cell: the count rises once the server agreed.
  auto other = feedCell(*feed, 1);
  other->btnZan()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  ASSERT_TRUE(pumpUntil([&] { return other->model()->liked(); }));
  rt::RunLoop::main().drain();
  // The cell is fetched again rather than reused, so the title is read from whatever cell now
  // shows the row.
  EXPECT_EQ(feedCell(*feed, 1)->btnZan()->titleForState(ui::ControlStateNormal), "1");

  // A post published elsewhere goes on top without a reload.
  auto published = SVCZTalkModel::createWithDictionary({{"Id", 999}, {"txt", "新帖"}});
  // The notification carries the new post as its object. The row count is checked right after
  // without any waiting, so the feed has to insert the post while the notification is being
  // delivered.
  rt::NotificationCenter::defaultCenter().postNotificationName(friendzone::ClassCircleManager::kFinishNotification,
                                                               published, rt::Json{{"u_type", 502}});
  ASSERT_EQ(feed->table()->numberOfRowsInSection(1), 3);
  EXPECT_EQ(feed->list()->postAt(0).get(), published.get());

  // Opened again, the cached list shows before any reply.
  feed->back();
  rt::RunLoop::main().drain();
  // Waits until the stored list holds all three posts; reopening earlier could show a list without
  // the published one.
  ASSERT_TRUE(pumpUntil([&] { return friendzone::ClassCircleManager::current()->cachedClassCircle() &&
                                     friendzone::ClassCircleManager::current()->cachedClassCircle()->count() == 3; }));
  // Holds the next list reply back for two seconds, so the rows seen right after opening can't
  // come from the server. Post 999 was never stored there either, so a count of three needs the
  // cache.
  server->faults().inject(backend::HttpFault::Delay, "/v2/t/list", 1, std::chrono::milliseconds(2000));
  auto again = openFeed();
  EXPECT_FALSE(again->isEmpty());
  EXPECT_EQ(again->table()->numberOfRowsInSection(1), 3);
  server->faults().clear();
  (void)own;
}

// The posts are one second apart, with "post 0" the oldest. A page holds ten, so the first load
// shows "post 10" down to "post 1", and the pull at the bottom must bring exactly "post 0", at
// index 10.
TEST_F(ClassCircleScreensTest, LoadingMoreAppendsOnlyWhatFollowsTheLastPostAndOfflineEndsTheLoading) {
  for (int i = 0; i < 11; ++i) classmatePost("post " + std::to_string(i), 1700000000000 + i * 1000);
  auto feed = openFeed();
  ASSERT_TRUE(settled(feed));
  ASSERT_EQ(feed->list()->count(), 10u);
  pull(feed, 1);
  ASSERT_TRUE(settled(feed));
  ASSERT_EQ(feed->list()->count(), 11u);
  EXPECT_EQ(feed->list()->postAt(10)->text(), "post 0");

  // The fixture's teardown lifts this override, so it doesn't reach the next test.
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  pull(feed, 0);
  ASSERT_TRUE(settled(feed)) << "without network the loading ends";
  EXPECT_EQ(feed->list()->count(), 11u) << "and the list stays";
}

TEST_F(ClassCircleScreensTest, TheDetailPagesCommentsWithoutShowingOneTwiceAndCountsANewComment) {
  const auto stored = classmatePost("开放日", 1700000000000);
  const long long id = rt::longLongValue(stored["Id"]);
  for (int i = 0; i < 10; ++i) routes->addComment(classmate.userId, classmate.realName, id, "c" + std::to_string(i));
  // Read back from the server after the comments were added, so the model starts with a count of
  // 10 and the comment sent below makes it 11.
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
  // This is the same object the detail holds as its talkModel, so whoever shares the post sees the
  // new count too.
  EXPECT_EQ(post->commentCount(), 11);
  EXPECT_EQ(detail->table()->numberOfRowsInSection(1), 11);

  // The next page now holds c0, which is shown already.
  pull(detail, 1);
  ASSERT_TRUE(settled(detail));
  std::vector<long long> ids;
  for (const auto& comment : detail->comments()) ids.push_back(comment->postId());
  // Sorting puts equal ids side by side, where adjacent_find detects them. The size check below
  // covers the opposite mistake, a comment dropped while duplicates were being removed.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no comment shown twice";
  EXPECT_EQ(detail->comments().size(), 11u);

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  pull(detail, 0);
  EXPECT_TRUE(settled(detail)) << "without network the loading ends";
}

TEST_F(ClassCircleScreensTest, HotTopicsListTheirPostsAndATopicOpensByNameWithOrWithoutItsMarks) {
  routes->addTopic("春游");
  // Two posts are stored but one carries the topic's marks, so the topic must count "1条" and list
  // a single post.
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

  // setTname() strips the marks if they are there, and topicText() puts them back, so both
  // spellings end up as the same topic.
  for (const char* name : {"#春游#", "春游"}) {
    auto byName = ui::ViewController::make<SVHTItemViewController>();
    byName->setTname(name);
    EXPECT_EQ(byName->tname(), "春游");
    EXPECT_EQ(byName->topicText(), "#春游#");
  }

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  // Uses the topic's screen opened above, which already has its list and now has to end a load
  // that can't reach the server.
  pull(posts, 0);
  EXPECT_TRUE(settled(posts)) << "without network the loading ends";
}

}  // namespace
