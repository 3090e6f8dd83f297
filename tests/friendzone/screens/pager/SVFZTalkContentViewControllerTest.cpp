// The photo pager against the stand-in: which posts open it, its praise and
// comment bar and counts, and hiding the bars.

#include "friendzone/screens/pager/SVFZTalkContentViewController.h"

#include <gtest/gtest.h>

#include "common/helpers/SVFDNoteView.h"
#include "common/photo/SVFZMyPageViewController.h"
#include "friendzone/screens/detail/SVFZCommentViewController.h"
#include "friendzone/screens/pager/SVFZTalkContentBottomBar.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/friendzone/screens/detail/PostDetailTestSupport.h"

namespace {

rt::Json pagerPictures(int count) {
  rt::Json list = rt::Json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"url", "http://f/" + std::to_string(i) + ".jpg"}});
  return {{"type", 1}, {"urlList", list}};
}

// The message of the note shown in the view, if any.
std::string pagerNote(const ui::View& view) {
  // Looks only at direct subviews and stops at the first note that has a message label. The empty
  // string means no such note, which lets the callers wait both for a note to appear and for it to
  // go away.
  for (const auto& sub : view.subviews()) {
    if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(sub)) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag))) {
        return label->text();
      }
    }
  }
  return {};
}

class PhotoPagerTest : public post_screens_test::PostScreensTest {
 protected:
  // Builds the list of posts the pager pages through and opens it on the first one, so `stored`
  // must hold at least one post. viewControllerFor may hand back the detail screen instead, in
  // which case the cast gives null and the expectation fails. The pager is put on screen before it
  // is returned, so its view and bars can be read at once.
  std::shared_ptr<SVFZTalkContentViewController> openPager(const std::vector<rt::Json>& stored) {
    auto posts = std::make_shared<SVFZContentModels>();
    posts->init();
    for (const auto& post : stored) posts->addObject(SVFZContentModel::createWithDictionary(post));
    auto first = posts->objectAtIndexAs<SVFZContentModel>(0);
    auto pager = std::dynamic_pointer_cast<SVFZTalkContentViewController>(
        SVFZTalkContentViewController::viewControllerFor(first, posts));
    EXPECT_NE(pager, nullptr);
    if (pager) show(pager);
    return pager;
  }
};

TEST_F(PhotoPagerTest, OnlyAPostWithPicturesOpensThePager) {
  struct Case {
    std::string name;
    rt::Json resource;
    std::string opens;
  };
  // Two things decide: the resource type and whether any url is listed. Type 1 with an empty list
  // and type 4 with a url both go to the detail, as does a post without any resource.
  const Case cases[] = {
      {"pictures", pagerPictures(2), "SVFZTalkContentViewController"},
      {"no pictures listed", {{"type", 1}, {"urlList", rt::Json::array()}}, "SVFZCommentViewController"},
      {"a link", {{"type", 4}, {"urlList", {{{"url", "http://a.com"}}}}}, "SVFZCommentViewController"},
      {"text only", nullptr, "SVFZCommentViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Json dict = {{"messageID", "P"}, {"type", 1}, {"userID", 5}, {"content", "x"}};
    // For the text-only case the key is left out altogether instead of being stored as null.
    if (!c.resource.is_null()) dict["resource"] = c.resource;
    auto post = SVFZContentModel::createWithDictionary(dict);
    auto posts = std::make_shared<SVFZContentModels>();
    posts->init();
    posts->addObject(post);
    auto made = SVFZTalkContentViewController::viewControllerFor(post, posts);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->className(), c.opens);
  }
}

TEST_F(PhotoPagerTest, PraisingAndWithdrawingMoveTheCountByOneAndNeverBelowZero) {
  // The stored post is edited before the pager is built from it, so the count starts from a known
  // 0 and the taps take it to 1 and back to 0.
  auto stored = routes->addPost(friendUser.userId, "look", pagerPictures(2));
  stored["praiseCount"] = 0;
  auto pager = openPager({stored});
  auto post = pager->currentPost();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(pager->textLabel()->shownText(), "look");
  auto& bar = *pager->bottomBar();
  EXPECT_EQ(bar.praiseImageName(), SVFZTalkContentBottomBar::kPraiseImage);

  touch->tapView(bar.praiseBtn());
  // The thumb image serves as the signal that the praise has gone through; the count and the ids
  // are read after that.
  EXPECT_TRUE(pumpUntil([&] { return bar.praiseImageName() == SVFZTalkContentBottomBar::kPraisedImage; }));
  EXPECT_EQ(bar.praiseImageName(), SVFZTalkContentBottomBar::kPraisedImage);
  EXPECT_EQ(bar.praiseCommentBtn()->titleForState(ui::ControlStateNormal), "1");
  ASSERT_TRUE(post->praiseID);
  // The praise must be entered once and at the end of the list. A second entry for the same praise
  // would make the count here 2.
  EXPECT_EQ(std::count(post->praiseIDs.begin(), post->praiseIDs.end(), *post->praiseID), 1);
  EXPECT_EQ(post->praiseIDs.back(), *post->praiseID);

  touch->tapView(bar.praiseBtn());
  EXPECT_TRUE(pumpUntil([&] { return bar.praiseImageName() == SVFZTalkContentBottomBar::kPraiseImage; }));
  EXPECT_EQ(bar.praiseImageName(), SVFZTalkContentBottomBar::kPraiseImage);
  EXPECT_EQ(bar.praiseCommentBtn()->titleForState(ui::ControlStateNormal), "0");

  // A withdrawal announced for a post already at 0 leaves it at 0.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      friendzone::FriendZoneManager::kFinishNotification, nullptr,
      rt::Json{{"u_type", 504}, {"u_req_parent_model", post->toDictionary()}, {"u_req_model", {{"type", 3}}}});
  // Nothing is pumped between the post and this check, because observers run inside
  // postNotificationName. Type 3 marks the withdrawn item as a praise, and 0 - 1 has to be held at
  // 0 both on the button and in the model.
  EXPECT_EQ(bar.praiseCommentBtn()->titleForState(ui::ControlStateNormal), "0");
  EXPECT_EQ(post->praiseCount, 0);
}

TEST_F(PhotoPagerTest, ACommentIsToldAndCountedAFailedOneIsTold) {
  const auto stored = routes->addPost(friendUser.userId, "look", pagerPictures(1));
  auto pager = openPager({stored});
  auto post = pager->currentPost();
  pager->sendComment("nice", post, nullptr);
  // The note appears only after the request is answered, so the loop has to be pumped until some
  // text shows.
  EXPECT_TRUE(pumpUntil([&] { return !pagerNote(*pager->view()).empty(); }));
  EXPECT_EQ(pagerNote(*pager->view()), "评论成功");
  EXPECT_EQ(pager->bottomBar()->labelCommentCount()->text(), "1");

  server->faults().inject(backend::HttpFault::Status500, "/friendscircle/sendcomment");
  // Without this wait the next one would end at once on the note still showing from the first
  // comment, and the text compared would be that of the success.
  EXPECT_TRUE(pumpUntil([&] { return pagerNote(*pager->view()).empty(); })) << "the first note goes";
  pager->sendComment("again", post, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return !pagerNote(*pager->view()).empty(); }));
  EXPECT_EQ(pagerNote(*pager->view()), "评论失败");
  // Still 1, from the first comment: a request answered with status 500 adds nothing to the count.
  EXPECT_EQ(pager->bottomBar()->labelCommentCount()->text(), "1");
  // Takes the injected failure away again, so that requests after this point are not answered by
  // it.
  server->faults().clear();
}

TEST_F(PhotoPagerTest, HidingTheBarsMovesTheCaptionDownAndShowingMovesItBack) {
  const auto stored = routes->addPost(friendUser.userId, "look", pagerPictures(1));
  auto pager = openPager({stored});
  // Taken while the bars show, so both later positions are compared with it and no absolute
  // caption position is fixed here. The shift of 44 equals the bar height used in the bar test
  // below.
  const double shownY = pager->textLabel()->frame().origin.y;
  pager->didTapAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(pager->showToolBar());
  EXPECT_EQ(pager->textLabel()->frame().origin.y, shownY + 44);
  EXPECT_EQ(pager->bottomBar()->alpha(), 0);
  pager->didTapAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(pager->textLabel()->frame().origin.y, shownY);
  // The second tap has brought the bars back, so the pan starts from the shown state. The flag is
  // read without draining the loop, which means panAtIndex must change it before returning.
  pager->panAtIndex(0);
  EXPECT_FALSE(pager->showToolBar());
}

TEST_F(PhotoPagerTest, TheCountsOpenTheDetailFlippedInAStackOfItsOwn) {
  const auto stored = routes->addPost(friendUser.userId, "look", pagerPictures(1));
  auto pager = openPager({stored});
  touch->tapView(pager->bottomBar()->praiseCommentBtn());
  rt::RunLoop::main().drain();
  // The detail is not presented bare but as the top of a new navigation controller, so the stack
  // is unwrapped first and the detail taken from it.
  auto presented = std::dynamic_pointer_cast<ui::NavigationController>(pager->presentedViewController());
  ASSERT_NE(presented, nullptr);
  EXPECT_EQ(presented->modalTransitionStyle(), ui::ModalTransitionStyle::FlipHorizontal);
  auto detail = std::dynamic_pointer_cast<SVFZCommentViewController>(presented->topViewController());
  ASSERT_NE(detail, nullptr);
  // The pointers are compared, not the contents: a praise or comment made in the detail must reach
  // the same object the pager draws its counts from.
  EXPECT_EQ(detail->talkModel, pager->currentPost()) << "the detail changes the pager's own post";
  EXPECT_TRUE(pager->pushNavigation());
  // Lets the detail's own reload finish before going back, so the dismissal is tested without a
  // load still running.
  EXPECT_TRUE(pumpUntil([&] { return !detail->svTableView()->reloading(); }));
  detail->back();
  rt::RunLoop::main().drain();
  EXPECT_EQ(pager->presentedViewController(), nullptr);
  // The flag is true while the detail is up and has to fall back once it is dismissed.
  EXPECT_FALSE(pager->pushNavigation());
}

// The counts button: the thumb, the praise count, the comment icon and the
// comment count side by side inside the button, whatever the counts' widths.
TEST(PhotoPagerBarTest, EachCountStandsBesideItsIconAndClearOfTheOther) {
  struct Counts {
    long long praises;
    long long comments;
  };
  // Counts of one to three digits on either side. The same bar is reused for all rows, so going
  // from 123 praises to 3 also shows that the layout shrinks again and keeps nothing of the
  // previous widths.
  const Counts cases[] = {{0, 0}, {12, 7}, {123, 99}, {3, 123}};
  auto bar = ui::View::make<SVFZTalkContentBottomBar>(ui::Rect{0, 524, 320, 44});
  const auto& button = *bar->praiseCommentBtn();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.praises) + " praises, " + std::to_string(c.comments) + " comments");
    auto post = SVFZContentModel::createWithDictionary({{"messageID", "P"}, {"type", 1}, {"userID", 5}});
    post->praiseCount = c.praises;
    post->commentCount = c.comments;
    bar->setTalkModel(post);
    // The frames below are valid only after layout, since setting the model may change the width
    // of both counts.
    bar->layoutIfNeeded();
    const ui::Rect thumb = button.imageView()->frame();
    const ui::Rect praises = button.titleLabel()->frame();
    const ui::Rect icon = bar->commentIcon()->frame();
    const auto& count = *bar->labelCommentCount();
    const ui::Rect comments = count.frame();
    EXPECT_EQ(button.titleLabel()->text(), std::to_string(c.praises));
    // sizeThatFits with no limits gives the natural width of the text; half a point is allowed for
    // rounding. A narrower label would cut the digits.
    EXPECT_GE(praises.width(), button.titleLabel()->sizeThatFits({0, 0}).width - 0.5) << "the praise count is whole";
    EXPECT_GE(thumb.minY(), 0);
    EXPECT_LE(thumb.maxY(), button.bounds().height()) << "the thumb fits the button's height";
    EXPECT_LE(thumb.maxX(), praises.minX());
    EXPECT_LE(praises.maxX(), icon.minX()) << "the praise count ends before the comment icon";
    EXPECT_LE(icon.maxX(), comments.minX()) << "the comment count starts after its icon";
    EXPECT_LE(comments.maxX(), button.bounds().width());
    EXPECT_EQ(count.text(), std::to_string(c.comments));
  }
}

}  // namespace
