/*
 * Drives the bottom bar through its two inputs, simulated taps and posted notifications, and reads
 * the outcome from its five items. A tap goes to the delegate, which decides whether the selection
 * moves. A count travels through the default notification centre and the main queue to a badge
 * label, found by its tag inside one item. Each check on a badge therefore needs the main run loop
 * drained after the post.
 */
#include "app/tabbar/WTabbar.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/model/SVModels.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"
#include "relations/notice/SVNotificationCenter.h"

namespace {

// Plays the part of the owning screen. The bar leaves the selection to its delegate, so an
// accepting answer has to set the index itself before it returns true.
class RecordingTabbarDelegate : public WTabbarDelegate {
 public:
  bool SVToolbar(WTabbar& toolbar, const std::shared_ptr<WTabItem>& button, int buttonIndex) override {
    asked.push_back(buttonIndex);
    EXPECT_TRUE(button);
    if (answer) toolbar.setSeletedIndex(buttonIndex);
    return answer;
  }
  bool answer = true;
  std::vector<int> asked;
};

// The bar at the bottom of a window, as the root screen shows it.
class WTabbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    // Five items share the width of 320, so each is 64 wide. The bar covers y from 519 to 568,
    // which is why the taps below use y 540.
    bar = ui::View::make<WTabbar>(ui::Rect{0, 519, 320, 49});
    window->addSubview(bar);
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  // The count travels as the notification's third argument, with no object. The drain is part of
  // the helper because the bar changes its badges only when the main queue runs.
  void post(const char* name, const rt::Json& count) {
    rt::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, count);
    rt::RunLoop::main().drain();
  }
  // Returns null both when the item holds no view with this tag and when that view is not a label,
  // so a null result stands for "no badge shown".
  std::shared_ptr<ui::Label> badge(int item, long tag) const {
    return std::dynamic_pointer_cast<ui::Label>(bar->menuItems()[static_cast<std::size_t>(item)]->viewWithTag(tag));
  }
  // One flag per item in bar order, so a comparison also catches a second item left selected.
  std::vector<bool> selection() const {
    std::vector<bool> selected;
    for (const auto& item : bar->menuItems()) selected.push_back(item->selected());
    return selected;
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<WTabbar> bar;
  std::unique_ptr<ui::TouchSimulator> touch;
};

TEST_F(WTabbarTest, FiveItemsWithTitlesImagesAndTheFirstSelected) {
  ASSERT_EQ(bar->menuItems().size(), 5u);
  const std::vector<std::string> titles = {"学习书桌", "莱帕", "通讯录", "发现", "我"};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& item = bar->menuItems()[i];
    EXPECT_EQ(item->title(), titles[i]);
    EXPECT_EQ(item->tag(), static_cast<long>(i));
    EXPECT_EQ(item->frame(), (ui::Rect{64.0 * i, 0, 64, 49}));
    // The image is centred across the item: (64 - 25) / 2 = 19.5.
    EXPECT_EQ(item->bImageView()->frame(), (ui::Rect{19.5, 7, 25, 25}));
    EXPECT_NE(item->bImageView()->image(), nullptr) << titles[i];
    EXPECT_EQ(item->itemControl()->tag(), 2);
  }
  EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb255(247, 247, 247));
  EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(bar->menuItems()[0]->titleLabel()->textColor(), ui::Color::rgb255(49, 112, 211));
  EXPECT_EQ(bar->menuItems()[1]->titleLabel()->textColor(), ui::Color::rgb255(99, 109, 126));
}

TEST_F(WTabbarTest, TapAsksTheDelegateAndKeepsOneItemSelected) {
  // No delegate: the tapped item stays unselected.
  touch->tap(ui::Point{3 * 64 + 30, 540});
  EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false, false}));

  auto delegate = std::make_shared<RecordingTabbarDelegate>();
  bar->setDelegate(delegate);
  // x is 3 * 64 + 30 = 222, inside the fourth item, which spans 192 to 256.
  touch->tap(ui::Point{3 * 64 + 30, 540});
  EXPECT_EQ(delegate->asked, std::vector<int>{3});
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(bar->seletedIndex(), 3);

  delegate->answer = false;
  touch->tap(ui::Point{64 + 30, 540});
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, true, false})) << "refused: nothing changes";

  // An index outside 0 to 4 is clamped to the nearest end, so -3 selects the first item and 9 the
  // last.
  for (const auto& [index, selected] : std::vector<std::pair<int, int>>{{-3, 0}, {9, 4}, {2, 2}}) {
    bar->setSeletedIndex(index);
    EXPECT_EQ(bar->seletedIndex(), selected);
    std::vector<bool> expected(5, false);
    expected[static_cast<std::size_t>(selected)] = true;
    EXPECT_EQ(selection(), expected) << index;
  }
}

TEST_F(WTabbarTest, CountBadgesFollowTheirNotifications) {
  post("FILE_MESSAGE", 5);
  auto chat = badge(1, 5000);
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->text(), "5");
  // A single digit gets the smallest badge, 18 wide, and 36 + 18 puts its right edge at 54. A
  // corner radius of half the height makes it a circle.
  EXPECT_EQ(chat->frame(), (ui::Rect{36, 0, 18, 18}));
  EXPECT_EQ(chat->backgroundColor(), ui::Color::red());
  EXPECT_DOUBLE_EQ(chat->layer().cornerRadius(), 9);

  // Counts are shown as they are up to 99 and as "99+" from 100 on. A count that arrives as a
  // string is accepted too.
  for (const auto& [count, text] : std::vector<std::pair<rt::Json, std::string>>{
           {99, "99"}, {100, "99+"}, {250, "99+"}, {"12", "12"}}) {
    post("FILE_MESSAGE", count);
    ASSERT_NE(badge(1, 5000), nullptr);
    EXPECT_EQ(badge(1, 5000)->text(), text) << count;
  }
  post("FILE_MESSAGE", 0);
  EXPECT_EQ(badge(1, 5000), nullptr);

  // The relation notice centre posts its pending total as a boxed number.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVNotificationCenter::kRelationMsgChangeNotification,
                                                               SVBoxedValue::create(rt::Json(3)));
  rt::RunLoop::main().drain();
  ASSERT_NE(badge(2, 5000), nullptr);
  EXPECT_EQ(badge(2, 5000)->text(), "3");
  post("newcomment_msg_notify", 7);
  ASSERT_NE(badge(3, 6000), nullptr);
  // The comment count has its own tag, 6000, because the same item can also carry the dot under
  // tag 5000.
  EXPECT_EQ(badge(3, 6000)->text(), "7");
  post("newcomment_msg_notify", 0);
  EXPECT_EQ(badge(3, 6000), nullptr);
}

TEST_F(WTabbarTest, CountsFromAnotherThreadReachTheBarOnTheMainQueue) {
  std::thread poster([] { rt::NotificationCenter::defaultCenter().postNotificationName("FILE_MESSAGE", nullptr, 8); });
  poster.join();
  EXPECT_EQ(badge(1, 5000), nullptr) << "not before the main queue turns";
  rt::RunLoop::main().drain();
  ASSERT_NE(badge(1, 5000), nullptr);
  EXPECT_EQ(badge(1, 5000)->text(), "8");
}

TEST_F(WTabbarTest, BadgeWidthKeepsTheRightEdgeAt54) {
  struct Case {
    double fitting;
    double width;
  };
  // A fitting width below 18 gives 18; from 18 on, 6 is added, up to a limit of 54. So 17.9 gives
  // 18, 18 gives 24, and 60 would give 66 but stops at 54, where the badge starts at the item's
  // left edge.
  for (const auto& c : std::vector<Case>{{14, 18}, {17.9, 18}, {18, 24}, {20, 26}, {48, 54}, {60, 54}}) {
    EXPECT_DOUBLE_EQ(WTabbar::badgeWidthForFittingWidth(c.fitting), c.width) << c.fitting;
  }
}

TEST_F(WTabbarTest, DiscoverDotStaysAwayWhileTheCommentCountShows) {
  post("EVENT_NEW_FZMSG_NOTIFY", 1);
  auto dot = badge(3, 5000);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->frame(), (ui::Rect{40, 4, 10, 10}));
  EXPECT_TRUE(dot->text().empty());
  post("EVENT_NEW_FZMSG_NOTIFY", 1);
  std::size_t dots = 0;
  // The subviews are counted one by one because a lookup by tag returns a single view and would
  // not reveal a duplicate.
  for (const auto& view : bar->menuItems()[3]->subviews()) dots += view->tag() == 5000;
  EXPECT_EQ(dots, 1u) << "a second 1 adds no second dot";

  post("newcomment_msg_notify", 2);
  EXPECT_NE(badge(3, 5000), nullptr) << "the count does not remove the dot";
  post("EVENT_NEW_FZMSG_NOTIFY", 0);
  EXPECT_NE(badge(3, 5000), nullptr) << "ignored while the count shows";
  // The order matters: the count has to be gone before the 0 for the dot is posted, or that 0 is
  // ignored as above and the dot stays.
  post("newcomment_msg_notify", 0);
  post("EVENT_NEW_FZMSG_NOTIFY", 0);
  EXPECT_EQ(badge(3, 5000), nullptr);
}

}  // namespace
