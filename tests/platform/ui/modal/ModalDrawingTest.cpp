// Modal views as a person sees them: alerts, action sheets, the edit menu and
// the progress panel are drawn over the key window, in every picture of it,
// and take the touches on their buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/EditMenuView.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/WindowPicture.h"

namespace ui {
namespace {

using testing_support::inkIn;

// One object serves as delegate for both kinds of view and keeps just the button index, so alert
// and sheet tests compare the same list.
struct ClickLog : AlertViewDelegate, ActionSheetDelegate {
  std::vector<long> clicked;
  void alertViewClickedButtonAtIndex(AlertView&, long index) override { clicked.push_back(index); }
  void actionSheetClickedButtonAtIndex(ActionSheet&, long index) override { clicked.push_back(index); }
};

// Every action starting with clickMenuItem is accepted, so all the items these tests set are
// offered, while copy: is refused.
class MenuTargetView : public View {
 public:
  std::vector<std::string> performed;
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const override {
    return action.starts_with("clickMenuItem");
  }
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>&) override {
    performed.push_back(action);
  }
};

// A key window holding a white screen, written to a PNG and read back.
class ModalDrawingTest : public ::testing::Test {
 protected:
  // The white screen fills the window, so a pixel such as (5,5) reads as pure white unless
  // something is drawn over it. The alert is shown without naming a view, which is why the window
  // is made key here.
  void SetUp() override {
    window = Window::create(RectMake(0, 0, 320, 480));
    screen = View::create(window->bounds());
    screen->setBackgroundColor(Color::whiteColor());
    window->addSubview(screen);
    window->makeKeyAndVisible();
  }

  std::shared_ptr<Image> picture(const std::string& name) { return testing_support::windowPicture(*window, name); }

  // Searches the window's whole tree and returns null when no title matches. The walk does not
  // stop at a match, so with equal titles the last one visited wins; later subviews lie above
  // earlier ones.
  std::shared_ptr<Button> buttonTitled(const std::string& title) {
    std::shared_ptr<Button> found;
    // Spelled as std::function because the lambda has to call itself by name.
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
      if (auto b = std::dynamic_pointer_cast<Button>(v); b && b->currentTitle() == title) found = b;
      for (const auto& child : v->subviews()) walk(child);
    };
    walk(window);
    return found;
  }

  // A failed ASSERT here ends this helper but not the test that called it, so callers still check
  // the result of the tap themselves.
  void tapButton(const std::string& title) {
    auto button = buttonTitled(title);
    ASSERT_TRUE(button) << title;
    // The touch goes to the window at a point, not to the button, so a view covering the button
    // would make the tap miss.
    TouchSimulator(window).tap(TouchSimulator::centerOf(button));
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<View> screen;
};

const Rgba kWhite{255, 255, 255, 255};

TEST_F(ModalDrawingTest, AnAlertIsDrawnOverTheScreenAndAnsweredByATouch) {
  auto log = std::make_shared<ClickLog>();
  auto alert = AlertView::create("温馨提示", "登陆失败,请重新登陆!", log, "取消", {"确定"});
  alert->show();
  // The pixel checks below use this rect directly as picture coordinates. Its middle should be
  // that of the 320 by 480 window, (160, 240).
  const Rect box = alert->boxFrame();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(box.width(), 270);
  EXPECT_NEAR(box.midX(), 160, 1);
  EXPECT_NEAR(box.midY(), 240, 1);

  auto png = picture("alert.png");
  ASSERT_TRUE(png);
  // A box 270 wide centred on 160 spans x 25 to 295, so (5,5) is well outside it.
  const Rgba dimmed = png->pixelAt(5, 5);
  EXPECT_LT(dimmed.r, 200) << "the screen behind the alert is dimmed";
  EXPECT_GT(png->pixelAt(static_cast<int>(box.minX()) + 6, static_cast<int>(box.midY())).r, 240) << "the box is white";
  // This is the background that the ink counts are measured against. It is taken 8 points below
  // the box's top, clear of the title band that starts at 15.
  const Rgba boxColour = png->pixelAt(static_cast<int>(box.minX()) + 6, static_cast<int>(box.minY()) + 8);
  EXPECT_GT(inkIn(*png, RectMake(box.minX(), box.minY() + 15, box.width(), 25), boxColour), 50) << "the title";
  EXPECT_GT(inkIn(*png, RectMake(box.minX(), box.maxY() - 40, box.width(), 35), boxColour), 50) << "the buttons";

  // Two buttons side by side, cancel on the left; the touch on "确定" answers 1.
  auto cancel = buttonTitled("取消");
  auto ok = buttonTitled("确定");
  ASSERT_TRUE(cancel && ok);
  // Frames are relative to each button's own parent; converting to a null view gives window
  // coordinates, which can be compared.
  EXPECT_LT(cancel->convertRectToView(cancel->bounds(), nullptr).minX(),
            ok->convertRectToView(ok->bounds(), nullptr).minX());
  // x 10 is left of the box's edge at about 25, so this touch lands on the dimmed part.
  TouchSimulator(window).tap(Point{10, 10});
  EXPECT_TRUE(log->clicked.empty()) << "the dimmed screen takes other touches";
  tapButton("确定");
  EXPECT_EQ(log->clicked, std::vector<long>{1});
  // The alert has left both the list of visible alerts and the view tree with no run loop turn in
  // between.
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_FALSE(alert->superview());
  EXPECT_EQ(picture("after.png")->pixelAt(5, 5), kWhite);
}

TEST_F(ModalDrawingTest, AnAlertStaysAboveViewsAddedLaterAndItsFieldTakesTyping) {
  auto alert = AlertView::create("改名", "", nullptr, "取消", {"确定", "稍后"});
  alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
  alert->show();
  // This view covers the whole window and is added after the alert, so plain adding order would
  // put it on top. The alert has to be moved back to the end of the subviews.
  window->addSubview(View::create(RectMake(0, 0, 320, 480)));
  EXPECT_EQ(window->subviews().back(), alert);
  auto field = alert->textFieldAtIndex(0);
  ASSERT_TRUE(field->isDescendantOfView(alert));
  EXPECT_TRUE(field->isFirstResponder());
  // Three buttons stand one above another, cancel last.
  auto cancel = buttonTitled("取消");
  auto later = buttonTitled("稍后");
  ASSERT_TRUE(cancel && later);
  EXPECT_GT(cancel->convertRectToView(cancel->bounds(), nullptr).minY(),
            later->convertRectToView(later->bounds(), nullptr).minY());
}

TEST_F(ModalDrawingTest, AnActionSheetRisesFromTheFootWithItsCancelBoxApart) {
  auto log = std::make_shared<ClickLog>();
  auto sheet = ActionSheet::create("选择", log, "取消", "删除", {"拍照", "从相册选择"});
  sheet->showInView(screen);
  const Rect box = sheet->boxFrame();
  ASSERT_FALSE(box.isEmpty());
  // The sheet keeps 8 points from the edges: 480 - 8 = 472 at the foot, and 320 - 2 * 8 = 304
  // across.
  EXPECT_NEAR(box.maxY(), 472, 0.5);
  EXPECT_EQ(box.width(), 304);

  auto png = picture("sheet.png");
  ASSERT_TRUE(png);
  EXPECT_LT(png->pixelAt(5, 5).r, 200);
  // With the foot at 472 this samples y 444, inside the cancel box, whose band is read below as
  // the last 57 points, y 415 to 472.
  const Rgba boxColour = png->pixelAt(static_cast<int>(box.minX()) + 4, static_cast<int>(box.maxY()) - 28);
  EXPECT_GT(boxColour.r, 240);
  EXPECT_GT(inkIn(*png, RectMake(box.minX(), box.maxY() - 57, box.width(), 57), boxColour), 50) << "取消";
  // The destructive title is red.
  bool red = false;
  auto destructive = buttonTitled("删除");
  ASSERT_TRUE(destructive);
  const Rect d = destructive->convertRectToView(destructive->bounds(), nullptr);
  // One clearly red pixel is enough, since the edges of letters blend with the background. Both
  // loops test the flag, so the first hit ends the scan.
  for (int y = static_cast<int>(d.minY()); y < d.maxY() && !red; ++y)
    for (int x = static_cast<int>(d.minX()); x < d.maxX() && !red; ++x) {
      const Rgba p = png->pixelAt(x, y);
      red = p.r > 200 && p.g < 150 && p.b < 150;
    }
  EXPECT_TRUE(red);

  tapButton("拍照");
  // The first of the other titles answers 1, not 0, so an index is taken ahead of it.
  EXPECT_EQ(log->clicked, std::vector<long>{1});
  EXPECT_TRUE(ActionSheet::visibleSheets().empty());
  EXPECT_FALSE(sheet->superview());
}

TEST_F(ModalDrawingTest, TheEditMenuPointsAtItsBubbleAndATouchPerformsTheEntry) {
  auto bubble = View::make<MenuTargetView>(RectMake(40, 200, 200, 60));
  screen->addSubview(bubble);
  ASSERT_TRUE(bubble->becomeFirstResponder());
  auto& menu = MenuController::sharedMenuController();
  menu.setMenuItems({{"复制", "clickMenuItem1:"}, {"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem3:"}});
  // The rect is in the bubble's own coordinates. The bubble stands at (40,200) and is 200 wide, so
  // in the window its top is y 200 and its middle x is 40 + 100 = 140, the numbers checked below.
  menu.setTargetRect(bubble->bounds(), bubble);
  menu.setMenuVisible(true, true);
  ASSERT_TRUE(menu.isMenuVisible());

  // The menu is expected as the window's topmost subview; the cast gives null if another kind of
  // view is there.
  auto view = std::dynamic_pointer_cast<EditMenuView>(window->subviews().back());
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->pointsDown());
  EXPECT_EQ(view->frame().maxY(), 200) << "the arrow's tip touches the bubble's top";
  EXPECT_NEAR(view->frame().midX(), 140, 1);
  auto png = picture("menu.png");
  ASSERT_TRUE(png);
  // The bar's own colour, taken near its left edge, is the reference for the titles. These are
  // looked for 8 points in from each side, between 8 and 28 points down.
  const Rgba bar = png->pixelAt(static_cast<int>(view->frame().minX()) + 3, static_cast<int>(view->frame().minY()) + 18);
  EXPECT_LT(bar.r, 60) << "a dark bar";
  EXPECT_GT(inkIn(*png, RectMake(view->frame().minX() + 8, view->frame().minY() + 8, view->frame().width() - 16, 20), bar), 30)
      << "its titles";
  EXPECT_EQ(png->pixelAt(5, 5), kWhite) << "the edit menu does not dim the screen";

  // Menu entries are buttons in the window's tree, so the same helper finds them by title.
  tapButton("转发");
  EXPECT_EQ(bubble->performed, std::vector<std::string>{"clickMenuItem2:"});
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_FALSE(view->superview());
}

TEST_F(ModalDrawingTest, TheEditMenuGoesBelowATargetAtTheTop) {
  // The bubble covers y 10 to 50. Ten points above it are too few for the bar, so the menu hangs
  // from its lower edge at 50 with the arrow pointing up.
  auto bubble = View::make<MenuTargetView>(RectMake(200, 10, 100, 40));
  screen->addSubview(bubble);
  ASSERT_TRUE(bubble->becomeFirstResponder());
  auto& menu = MenuController::sharedMenuController();
  menu.setMenuItems({{"复制", "clickMenuItem1:"}});
  menu.setTargetRect(bubble->bounds(), bubble);
  menu.setMenuVisible(true);
  auto view = std::dynamic_pointer_cast<EditMenuView>(window->subviews().back());
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->pointsDown());
  EXPECT_EQ(view->frame().minY(), 50);
  // The bubble's middle is x 250, near the right side; the bar must still end 4 points short of
  // the window's 320.
  EXPECT_LE(view->frame().maxX(), 316) << "kept inside the window";
}

TEST_F(ModalDrawingTest, TheProgressPanelIsDrawnInThePicture) {
  auto hud = ProgressHUD::showHUDAddedTo(screen, false);
  // The text is set after the panel is shown, so the picture also proves that a late change is
  // drawn.
  hud->setLabelText("正在登录...");
  auto png = picture("hud.png");
  ASSERT_TRUE(png);
  const Rect box = hud->boxRect();
  const Rgba centre = png->pixelAt(static_cast<int>(box.minX()) + 4, static_cast<int>(box.midY()));
  EXPECT_LT(centre.r, 120) << "the dark box";
  // The label is looked for in the lower half of the box.
  EXPECT_GT(inkIn(*png, RectMake(box.minX(), box.midY(), box.width(), box.height() / 2), centre), 30) << "its label";
  EXPECT_NE(viewTreeText(window).find("ProgressHUD {0,0,320,480} \"正在登录...\""), std::string::npos);
}

TEST_F(ModalDrawingTest, APanelOnTheWindowStaysAboveLaterViewsUntilItIsHidden) {
  auto hud = ProgressHUD::create(window->bounds());
  hud->setMode(ProgressHUDMode::Text);
  hud->setDetailsLabelText("网络不给力");
  window->addSubview(hud);
  hud->show(false);
  auto later = View::create(window->bounds());
  // An opaque white view over the whole window: were it above the panel, the box area would be
  // plain white and the ink count below would be zero.
  later->setBackgroundColor(Color::whiteColor());
  window->addSubview(later);
  EXPECT_EQ(window->subviews().back(), hud);
  auto png = picture("panel-over-later.png");
  ASSERT_TRUE(png);
  const Rect box = hud->boxRect();
  // More than half of the box's area must differ from white, which takes the dark panel and not
  // just its text.
  EXPECT_GT(inkIn(*png, box, kWhite), box.width() * box.height() / 2) << "the panel, not the later view";
  EXPECT_NE(viewTreeText(window).find("\"网络不给力\""), std::string::npos) << "the details when there is no label";

  // Hidden without removal it leaves the picture, the tree and the touches.
  hud->hide(false);
  EXPECT_EQ(picture("panel-hidden.png")->pixelAt(static_cast<int>(box.midX()), static_cast<int>(box.midY())), kWhite);
  EXPECT_EQ(viewTreeText(window).find("网络不给力"), std::string::npos);
  // The panel is still a subview but hidden, so the hit test passes it by and reaches the view
  // beneath.
  EXPECT_EQ(window->hitTest(Point{box.midX(), box.midY()}), later);
}

}  // namespace
}  // namespace ui
