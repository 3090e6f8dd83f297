/*
 * Checks the buttons and status view placed in a navigation bar, from their creation to their
 * place on screen. NavBarButtonItem builds a button whose frame depends on its type, a
 * BarButtonItem wraps that button for the screen's navigation item, and the bar then places it.
 * CustomBarButtonItem writes titles, buttons and connection state into the navigation item
 * directly. What the bar shows is settled only after the main run loop has been drained and the
 * bar laid out, so the tests do both before they read frames.
 */
#include "common/navigation/NavBarButtonItem.h"

#include <gtest/gtest.h>

#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/SVConlectionStatus.h"
#include "common/navigation/SVNavBar.h"
#include "common/navigation/SVNavRootController.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Window.h"

namespace {

// The title matters beyond display: a back button made without a title of its own reads it from
// these screens.
std::shared_ptr<ui::ViewController> titled(const std::string& title) {
  auto screen = ui::ViewController::create();
  screen->setTitle(title);
  return screen;
}

// A key window showing the navigation controller (and its bar).
std::shared_ptr<ui::Window> shownIn(const std::shared_ptr<ui::ViewController>& root) {
  auto window = ui::Window::create();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  return window;
}

TEST(NavBarButtonItemTest, BackButtonTakesThePreviousScreensTitleAndCallsItsAction) {
  auto first = titled("通讯录");
  auto second = titled("班级");
  auto third = titled("成员");
  auto navigation = SVNavRootController::create(first);
  navigation->pushViewController(second, false);
  navigation->pushViewController(third, false);

  int taps = 0;
  // With no title given, the button looks up the screen below its own in the navigation stack, so
  // the screens must be pushed before this call: below "成员" lies "班级".
  auto back = NavBarButtonItem::leftItemWithTarget(third, [&] { ++taps; }, std::nullopt);
  EXPECT_EQ(back->itemType(), NavBarButtonItem::kTypeBack);
  EXPECT_EQ(back->leftBtn()->titleForState(ui::ControlStateNormal), "班级");
  EXPECT_EQ(back->leftBtn()->frame(), (ui::Rect{0, 0, 70, 26}));
  EXPECT_EQ(back->leftBtn()->titleEdgeInsets(), (ui::EdgeInsets{0, -8, 0, 0}));
  EXPECT_EQ(back->leftBtn()->imageEdgeInsets(), (ui::EdgeInsets{2, -10, 2, 0}));
  EXPECT_NE(back->leftBtn()->imageForState(ui::ControlStateHighlighted), nullptr);
  EXPECT_TRUE(back->leftBtn()->tap());
  EXPECT_EQ(taps, 1);

  // The root has no screen below it, so the lookup falls back to the root's own title.
  auto onFirst = NavBarButtonItem::leftItemWithTarget(first, {}, std::nullopt);
  EXPECT_EQ(onFirst->leftBtn()->titleForState(ui::ControlStateNormal), "通讯录") << "its own title";
  auto given = NavBarButtonItem::leftItemWithTarget(third, {}, std::string("返回"));
  EXPECT_EQ(given->leftBtn()->titleForState(ui::ControlStateNormal), "返回");
}

// A back button shows the title beside its arrow when it fits and the arrow
// alone when it does not, never a cut title; the item keeps the title given.
TEST(NavBarButtonItemTest, BackButtonShowsATitleThatFitsAndTheArrowAloneForALongOne) {
  struct Case {
    std::string below;
    bool shown;
  };
  const Case cases[] = {{"班级", true}, {"学习书桌", true}, {"三年级二班 第一组", false}, {"Parents of Class Two", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below);
    auto below = titled(c.below);
    auto top = titled("成员");
    auto navigation = SVNavRootController::create(below);
    navigation->pushViewController(top, false);
    auto window = shownIn(navigation);
    // The navigation bar is already on screen here, but the new button gets its final frame only
    // through the drain and the two layout passes below. Measuring the label earlier would read a
    // stale width.
    auto back = NavBarButtonItem::leftItemWithTarget(top, {}, std::nullopt);
    top->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(back->leftBtn()));
    rt::RunLoop::main().drain();
    navigation->navigationBar()->layoutIfNeeded();
    auto& button = *back->leftBtn();
    button.layoutIfNeeded();
    // The item and its button may differ: the item keeps the full title even when the button's own
    // title is emptied to leave the arrow alone.
    EXPECT_EQ(back->title(), c.below);
    EXPECT_EQ(button.titleForState(ui::ControlStateNormal), c.shown ? c.below : "");
    EXPECT_NE(button.currentImage(), nullptr) << "the arrow";
    const auto& label = *button.titleLabel();
    // The label must be at least as wide as its text wants to be, with half a point allowed for
    // rounding. An emptied title meets this too, so the check holds for both kinds of case.
    EXPECT_GE(label.frame().width() + 0.5, label.sizeThatFits({0, 0}).width) << "the title is whole";

    // Retitled in place, by the title's length alone.
    back->setTitle(c.shown ? "三年级二班 第一组" : "返回");
    // The choice is made anew on each retitle and works both ways: a button that showed its title
    // drops to the arrow, and one that showed only the arrow gets a title back.
    button.layoutIfNeeded();
    EXPECT_EQ(button.titleForState(ui::ControlStateNormal), c.shown ? "" : "返回");
    EXPECT_GE(label.frame().width() + 0.5, label.sizeThatFits({0, 0}).width) << "the title is whole";
  }
}

TEST(NavBarButtonItemTest, RightButtonsOfEachType) {
  auto text = NavBarButtonItem::rightItemWithTarget({}, "完成并发送给所有人");
  // 260 + 60 = 320, so the type's own frame ends at the right edge of a 320-point bar. It is only
  // a starting place, which the bar replaces when it lays the button out.
  EXPECT_EQ(text->leftBtn()->frame(), (ui::Rect{260, 0, 60, 24}));
  EXPECT_EQ(text->leftBtn()->contentHorizontalAlignment(), ui::ControlContentHorizontalAlignment::Right);
  EXPECT_TRUE(text->leftBtn()->titleLabel()->adjustsFontSizeToFitWidth()) << "a long title shrinks, never cut";
  EXPECT_DOUBLE_EQ(text->leftBtn()->titleLabel()->minimumScaleFactor(), 0);

  auto title = NavBarButtonItem::rightItemtitleWithTarget({}, "编辑");
  EXPECT_EQ(title->leftBtn()->frame(), (ui::Rect{260, 0, 60, 60}));
  EXPECT_EQ(title->leftBtn()->titleForState(ui::ControlStateHighlighted), "编辑");

  auto image = NavBarButtonItem::rightCustomItemWithTarget({}, "back_normal", "");
  const auto normal = image->leftBtn()->imageForState(ui::ControlStateNormal);
  ASSERT_NE(normal, nullptr);
  // An image button has no fixed size for its type; its frame is the size of the normal image, at
  // the origin.
  EXPECT_EQ(image->leftBtn()->frame(), (ui::Rect{0, 0, normal->size().width, normal->size().height}));
  image->leftBtn()->setHighlighted(true);
  EXPECT_EQ(image->leftBtn()->currentImage(), normal) << "without a pressed image the normal one stays";
}

// A retitled button keeps the place the bar gave it; before any bar placed it,
// it takes its type's frame as a new button does.
TEST(NavBarButtonItemTest, RetitlingAPlacedButtonKeepsItsPlaceInTheBar) {
  auto screen = titled("收藏夹");
  auto navigation = SVNavRootController::create(screen);
  auto window = shownIn(navigation);
  auto right = NavBarButtonItem::rightItemWithTarget({}, "编辑");
  auto back = NavBarButtonItem::leftItemWithTarget(screen, {}, std::string("返回"));
  screen->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(right->leftBtn()));
  screen->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(back->leftBtn()));
  rt::RunLoop::main().drain();
  auto bar = navigation->navigationBar();
  bar->layoutIfNeeded();
  ASSERT_NE(right->leftBtn()->superview(), nullptr);
  ASSERT_NE(back->leftBtn()->superview(), nullptr);
  // These frames, read after the bar's layout, are the reference for all later checks on the two
  // placed buttons.
  const ui::Rect rightPlaced = right->leftBtn()->frame();
  const ui::Rect backPlaced = back->leftBtn()->frame();
  // Had the bar left the button at its starting frame, the checks below would pass even if a
  // retitle reset the frame, so the test stops here in that case.
  ASSERT_NE(rightPlaced, (ui::Rect{260, 0, 60, 24})) << "the bar moved it from its own origin";

  right->setTitle("完成");
  back->setTitle("通讯录");
  EXPECT_EQ(right->leftBtn()->frame(), rightPlaced);
  EXPECT_EQ(back->leftBtn()->frame(), backPlaced);
  EXPECT_EQ(right->leftBtn()->titleForState(ui::ControlStateNormal), "完成");
  // A layout pass runs only when one is pending, so it is requested first; otherwise the check
  // below would prove nothing about the next layout.
  bar->setNeedsLayout();
  bar->layoutIfNeeded();
  EXPECT_EQ(right->leftBtn()->frame(), rightPlaced) << "the next layout finds it where it was";

  // Grown by its owner: a retitle takes the type's width back around the
  // anchored edge, the right edge for a right button, the left for a back one.
  right->leftBtn()->setFrame(ui::Rect{rightPlaced.minX() - 20, rightPlaced.minY(), 80, rightPlaced.height()});
  // The button was widened from 60 to 80 with its left edge moved 20 to the left, so its right
  // edge stayed put. The retitle brings back width 60 measured from that right edge, which lands
  // on the original x.
  right->setTitle("编辑");
  EXPECT_EQ(right->leftBtn()->frame(), rightPlaced);
  back->leftBtn()->setFrame(ui::Rect{backPlaced.minX(), backPlaced.minY(), 90, backPlaced.height()});
  // Here the left edge is the fixed one: the width goes from 90 back to the type's 70 and x does
  // not move.
  back->setTitle("返回");
  EXPECT_EQ(back->leftBtn()->frame(), backPlaced);

  // This button never enters a bar and so has no superview, which leaves no placed edge to keep.
  auto loose = NavBarButtonItem::rightItemWithTarget({}, "编辑");
  loose->leftBtn()->setFrame(ui::Rect{0, 0, 10, 10});
  loose->setTitle("完成");
  EXPECT_EQ(loose->leftBtn()->frame(), (ui::Rect{260, 0, 60, 24})) << "not placed: the type's frame";
}

TEST(CustomBarButtonItemTest, ConnectionStateIsPlacedOnTheNextTurnAndRemovedWhenEmpty) {
  auto item = ui::NavigationItem::create("莱帕");
  CustomBarButtonItem::setBarConnectLoadingStatus(item, "1", "正在链接");
  // The call only queues its work, so the item is still empty until the run loop turns. Code that
  // reads the item straight after the call sees the old state.
  EXPECT_EQ(item->leftBarButtonItem(), nullptr);
  rt::RunLoop::main().drain();
  ASSERT_NE(item->leftBarButtonItem(), nullptr);
  auto view = std::dynamic_pointer_cast<SVConlectionStatus>(item->leftBarButtonItem()->customView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->frame(), (ui::Rect{15, 17, 80, 12}));
  // The text comes from the state, not from the message passed in, which reads "正在链接".
  EXPECT_EQ(view->lableContent()->text(), "正在连接...");

  CustomBarButtonItem::setBarConnectLoadingStatus(item, "2", "链接成功");
  rt::RunLoop::main().drain();
  auto connected = std::dynamic_pointer_cast<SVConlectionStatus>(item->leftBarButtonItem()->customView());
  ASSERT_NE(connected, nullptr);
  EXPECT_NE(connected, view) << "each call places a new view";
  // Being connected does not empty the item: the new view stays in it with its text hidden.
  EXPECT_TRUE(connected->lableContent()->isHidden());

  for (const rt::Json& status : {rt::Json(nullptr), rt::Json("")}) {
    // Each round first puts a view back, so the null check shows that this status removed it and
    // not the round before.
    CustomBarButtonItem::setBarConnectLoadingStatus(item, "1", "");
    rt::RunLoop::main().drain();
    CustomBarButtonItem::setBarConnectLoadingStatus(item, status, "");
    rt::RunLoop::main().drain();
    EXPECT_EQ(item->leftBarButtonItem(), nullptr) << status;
  }
}

TEST(CustomBarButtonItemTest, BarButtonsGoIntoTheItemAndTheBarShowsThem) {
  auto screen = titled("发现");
  auto navigation = SVNavRootController::create(screen);
  auto window = shownIn(navigation);
  int taps = 0;
  // Title and button are written to the navigation item only; the visible bar picks them up from
  // there, and "我" replaces the screen's own title "发现".
  CustomBarButtonItem::setBarTitle(*screen->navigationItem(), "我");
  CustomBarButtonItem::setBarRightTarget(*screen->navigationItem(), [&] { ++taps; }, "保存");
  rt::RunLoop::main().drain();

  auto bar = std::dynamic_pointer_cast<SVNavBar>(navigation->navigationBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->titleLabel()->text(), "我");
  EXPECT_EQ(bar->titleLabel()->textColor(), ui::Color::rgb255(76, 76, 76));
  EXPECT_EQ(bar->titleLabel()->font(), ui::Font::boldSystemFont(18));
  // The strip starts 20 points above the bar's top edge and ends exactly at it, so it lies outside
  // the bar's own bounds.
  EXPECT_EQ(bar->statusBarBackground()->frame(), (ui::Rect{0, -20, 320, 20}));
  EXPECT_EQ(bar->barStyle(), ui::BarStyle::BlackTranslucent);
  EXPECT_EQ(navigation->view()->backgroundColor(), ui::Color::rgb255(37, 45, 59));
  ASSERT_EQ(bar->rightItemViews().size(), 1u);
  // The bar holds the button itself, not a wrapper around it, so a tap on this view runs the
  // action given above.
  auto button = std::dynamic_pointer_cast<ui::Button>(bar->rightItemViews()[0]);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(taps, 1);
}

}  // namespace
