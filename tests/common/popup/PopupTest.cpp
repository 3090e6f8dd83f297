/*
 * Opens a chooser, a top menu and a grid sheet in a window, touches them as a user would and
 * checks their layout, their answers and how they close. One object serves as delegate for all
 * three and records their answers. Layout is checked as exact frames, so the expected numbers
 * follow from row heights and margins. The menu leaves the window only after the main run loop has
 * been drained, while the chooser is gone right after the tap. The last test draws the pop-ups and
 * looks for their ink and texts.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/popup/SVActionSheetView.h"
#include "common/popup/SVCXTopMenu.h"
#include "common/popup/SVSelectOneView.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "tests/support/WindowPicture.h"

namespace {

// Each delegate method has a list of its own, so an answer sent through the wrong one shows up. A
// chooser's answer is kept as a pair of row and type.
struct PopupAnswers : SVSelectOneViewDelegate, SVCXTopMenuDelegate, SVActionSheetViewDelegate {
  void getSelectIndex(int index, int withType) override { chosen.emplace_back(index, withType); }
  void onBtnTouch(int index) override { menuRows.push_back(index); }
  void sendbuttonClick(int index) override { items.push_back(index); }
  std::vector<std::pair<int, int>> chosen;
  std::vector<int> menuRows;
  std::vector<int> items;
};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::shared_ptr<PopupAnswers> answers = std::make_shared<PopupAnswers>();
};

TEST_F(PopupTest, ChooserAnswersWithRowAndTypeAndCloses) {
  auto chooser = SVSelectOneView::create({"一年级", "二年级", "三年级"}, 5);
  chooser->setDelegate(answers);
  window->addSubview(chooser);
  const double height = ui::Screen::mainScreen().bounds().size.height;
  // The chooser starts below the 64 points of the bars and is shortened by as much, so it ends at
  // the bottom of the screen.
  EXPECT_EQ(chooser->frame(), (ui::Rect{{0, 64}, {320, height - 64}}));
  EXPECT_EQ(chooser->backgroundColor(), ui::Color::black().withAlpha(0.4));
  // Centred across the screen: (320 - 150) / 2 = 85. The third row ends at 90 + 40 = 130, which
  // leaves 10 of the box's 140 points below it.
  EXPECT_EQ(chooser->box()->frame(), (ui::Rect{{85, 130}, {150, 140}}));
  EXPECT_EQ(chooser->rows().at(2)->frame(), (ui::Rect{{0, 90}, {150, 40}}));
  EXPECT_EQ(chooser->rows().at(2)->titleColorForState(ui::ControlStateHighlighted), ui::Color::rgb255(252, 43, 9));

  touch->tapView(chooser->rows().at(1));
  EXPECT_EQ(answers->chosen, (std::vector<std::pair<int, int>>{{1, 5}}));
  EXPECT_EQ(chooser->superview(), nullptr);
}

TEST_F(PopupTest, TapOnTheVeilClosesAChooserWithoutAnswerButType2Stays) {
  auto chooser = SVSelectOneView::create({"男", "女"}, 0);
  chooser->setDelegate(answers);
  window->addSubview(chooser);
  // This point is left of the box, so the veil takes the tap and not a row.
  touch->tap({20, 450});
  EXPECT_EQ(chooser->superview(), nullptr);
  EXPECT_TRUE(answers->chosen.empty());

  auto staying = SVSelectOneView::create({"男", "女"}, SVSelectOneView::kTypeStaysOpen);
  staying->setDelegate(answers);
  window->addSubview(staying);
  // This type keeps the full screen height although it starts at 64, and its box is centred on
  // half that full height.
  EXPECT_EQ(staying->frame(), (ui::Rect{{0, 64}, ui::Screen::mainScreen().bounds().size}));
  EXPECT_EQ(staying->box()->center(), (ui::Point{160, ui::Screen::mainScreen().bounds().size.height / 2}));
  touch->tap({20, 450});
  EXPECT_EQ(staying->superview(), window);
  // Staying open concerns the veil alone: a tap on a row still answers and closes the chooser.
  touch->tapView(staying->rows().at(0));
  EXPECT_EQ(answers->chosen, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(staying->superview(), nullptr);
}

TEST_F(PopupTest, TopMenuRowsAndBoxFollowTheListAndType) {
  auto menu = ui::ViewController::make<SVCXTopMenu>();
  menu->setType(SVCXTopMenu::kIconMenu);
  menu->setArrayText(rt::Json::parse(R"([{"title":"发起群聊","icon":"SVURPullSeparateLine"},
      {"title":"添加好友","icon":"SVURPullSeparateLine"},{"title":"扫一扫","icon":"SVURPullSeparateLine"}])"));
  menu->setDelegate(answers);
  // The rows are built from the type and the list, so both are set before the menu is shown.
  menu->showInView(window, {300, 64});
  EXPECT_TRUE(menu->isShow());
  EXPECT_EQ(menu->view()->frame().origin.y, 64);
  ASSERT_EQ(menu->btnArray().size(), 3u);
  // Rows start 9 points down and follow every 40: 9, 49, 89. The last one is 45 high and ends at
  // 134, and 5 points below it give the box its height of 139.
  EXPECT_EQ(menu->btnArray()[0]->frame(), (ui::Rect{{0, 9}, {138, 40}}));
  EXPECT_EQ(menu->btnArray()[1]->frame(), (ui::Rect{{0, 49}, {138, 40}}));
  EXPECT_EQ(menu->btnArray()[2]->frame(), (ui::Rect{{0, 89}, {138, 45}}));
  // The insets leave a square for the icon: 138 - 14 - 101 = 23 wide and 45 - 10 - 12 = 23 high.
  EXPECT_EQ(menu->btnArray()[2]->imageEdgeInsets(), (ui::EdgeInsets{10, 14, 12, 101}));
  // The box ends 8 points before the right edge, 174 + 138 = 312. The text menu below ends there
  // too, 212 + 100, although it is shown at x 0 and not 300.
  EXPECT_EQ(menu->contentView()->frame(), (ui::Rect{{174, 0}, {138, 139}}));
  EXPECT_EQ(menu->backGroundView()->frame(), (ui::Rect{{0, 0}, {138, 139}}));
  EXPECT_EQ(menu->btnArray()[0]->titleForState(ui::ControlStateNormal), "发起群聊");

  touch->tapView(menu->btnArray()[1]);
  EXPECT_EQ(answers->menuRows, (std::vector<int>{1}));
  // The menu reports itself closed at once, but its view is taken out by work queued on the main
  // run loop, hence the drain before the next check.
  EXPECT_FALSE(menu->isShow());
  rt::RunLoop::main().drain();
  EXPECT_EQ(menu->view()->superview(), nullptr);

  // A text menu of one row, then of none.
  menu->setType(0);
  // The same menu is used again, so a count of one also shows that the three earlier rows were
  // dropped.
  menu->setArrayText(rt::Json::parse(R"([{"title":"全部已读"}])"));
  menu->showInView(window, {0, 64});
  ASSERT_EQ(menu->btnArray().size(), 1u);
  EXPECT_EQ(menu->btnArray()[0]->frame(), (ui::Rect{{0, 9}, {100, 40}}));
  EXPECT_EQ(menu->contentView()->frame(), (ui::Rect{{212, 0}, {100, 54}}));
  menu->dismiss();
  // Lets the queued removal finish before the same view is shown again.
  rt::RunLoop::main().drain();
  menu->setArrayText(rt::Json::array());
  menu->showInView(window, {0, 64});
  EXPECT_TRUE(menu->btnArray().empty());
  // With no rows just the margins remain: 9 above and 5 below.
  EXPECT_EQ(menu->contentView()->frame().size.height, 14);
}

TEST_F(PopupTest, TapOutsideTheTopMenuRowsClosesItWithoutAnswer) {
  auto menu = ui::ViewController::make<SVCXTopMenu>();
  menu->setArrayText(rt::Json::parse(R"([{"title":"a"},{"title":"b"}])"));
  menu->setDelegate(answers);
  menu->showInView(window, {0, 64});
  // The last of two rows is 33 high here, while the lone text row in the test above is 40.
  EXPECT_EQ(menu->btnArray()[1]->frame().size.height, 33);
  touch->tap({40, 400});
  EXPECT_FALSE(menu->isShow());
  rt::RunLoop::main().drain();
  EXPECT_EQ(menu->view()->superview(), nullptr);
  EXPECT_TRUE(answers->menuRows.empty());
}

TEST_F(PopupTest, GridSheetReportsItemsAndItsCancelOnlySlidesItAway) {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto sheet = SVActionSheetView::create({{0, screen.height - 300}, {320, 300}},
                                         {{"userInfoBtn_normal", "收藏"}, {"userInfoBtn_normal", "转发"},
                                          {"userInfoBtn_normal", "复制"}, {"userInfoBtn_normal", "举报"}});
  sheet->setDelegate(answers);
  window->addSubview(sheet);
  ASSERT_EQ(sheet->itemButtons().size(), 4u);
  EXPECT_EQ(sheet->itemButtons()[0]->frame(), (ui::Rect{{40, 30}, {60, 60}}));
  // Columns are 90 points apart, 40 + 2 * 90 = 220, so three fill a line. The fourth item returns
  // to x 40, one line lower at 30 + 90 = 120.
  EXPECT_EQ(sheet->itemButtons()[2]->frame(), (ui::Rect{{220, 30}, {60, 60}}));
  EXPECT_EQ(sheet->itemButtons()[3]->frame(), (ui::Rect{{40, 120}, {60, 60}}));
  // A caption is 20 points wider than its button and so starts 10 further left, and it sits 10
  // below it: 120 + 60 + 10 = 190.
  EXPECT_EQ(sheet->captions()[3]->frame(), (ui::Rect{{30, 190}, {80, 20}}));
  EXPECT_EQ(sheet->captions()[3]->text(), "举报");
  EXPECT_EQ(sheet->cancelButton()->frame(), (ui::Rect{{50, 200}, {220, 40}}));
  EXPECT_EQ(sheet->cancelButton()->titleForState(ui::ControlStateNormal), "取  消");

  touch->tapView(sheet->itemButtons()[2]);
  EXPECT_EQ(answers->items, (std::vector<int>{2}));
  EXPECT_EQ(sheet->superview(), window) << "the sheet stays for its delegate to hide";

  touch->tapView(sheet->cancelButton());
  EXPECT_EQ(answers->items.size(), 1u);
  // Cancelling moves the sheet to just below the screen and gives it a new height, but leaves it
  // in the window. The frame has its final value right after the tap, so no wait is needed.
  EXPECT_EQ(sheet->frame(), (ui::Rect{{0, screen.height}, {320, screen.height - 64}}));
  EXPECT_EQ(sheet->superview(), window);
}

// The pop-ups as a person sees them: drawn over a white screen in the
// window's picture, their texts in the terminal driver's tree.
TEST_F(PopupTest, PopupsAreDrawnOverTheScreenAndListedWithTheirTexts) {
  using testing_support::inkIn;
  const ui::Rgba white{255, 255, 255, 255};
  // A plain white ground, so that any other colour in the picture comes from a pop-up.
  auto screen = ui::View::create(window->bounds());
  screen->setBackgroundColor(ui::Color::whiteColor());
  window->addSubview(screen);
  // Frames are relative to the parent view, while the picture is measured in window coordinates.
  auto inWindow = [&](const std::shared_ptr<ui::View>& view) { return view->convertRectToView(view->bounds(), window); };

  auto menu = ui::ViewController::make<SVCXTopMenu>();
  menu->setArrayText(rt::Json::parse(R"([{"title":"发起群聊"},{"title":"添加好友"}])"));
  menu->showInView(screen, {0, 64});
  rt::RunLoop::main().drain();
  auto png = testing_support::windowPicture(*window, "top-menu.png");
  ASSERT_TRUE(png);
  for (const auto& row : menu->btnArray()) {
    EXPECT_GT(inkIn(*png, inWindow(row), white), 40) << row->currentTitle();
  }
  // The limit grows with the box: one 100 points wide needs more than 400.
  EXPECT_GT(inkIn(*png, inWindow(menu->contentView()), white), inWindow(menu->contentView()).size.width * 4)
      << "the box behind the rows";
  EXPECT_EQ(png->pixelAt(20, 300), white) << "the rest of the screen stays as it was";
  EXPECT_NE(ui::viewTreeText(window).find("\"添加好友\""), std::string::npos);
  // Closed before the next picture, or its ink would be counted there too.
  menu->dismiss();
  rt::RunLoop::main().drain();

  auto chooser = SVSelectOneView::create({"一年级", "二年级"}, 5);
  window->addSubview(chooser);
  png = testing_support::windowPicture(*window, "chooser.png");
  ASSERT_TRUE(png);
  // A black veil at 0.4 over white leaves about 255 * 0.6 = 153, well under the limit of 200.
  EXPECT_LT(png->pixelAt(5, 500).r, 200) << "the screen below the bars is dimmed";
  EXPECT_EQ(png->pixelAt(5, 30), white) << "the bars are not";
  for (const auto& row : chooser->rows()) EXPECT_GT(inkIn(*png, inWindow(row), white), 40) << row->currentTitle();
  EXPECT_NE(ui::viewTreeText(window).find("\"二年级\""), std::string::npos);
  chooser->removeFromSuperview();

  const ui::Size size = window->bounds().size;
  auto sheet = SVActionSheetView::create({{0, size.height - 300}, {320, 300}},
                                         {{"userInfoBtn_normal", "收藏"}, {"userInfoBtn_normal", "转发"}});
  window->addSubview(sheet);
  png = testing_support::windowPicture(*window, "grid-sheet.png");
  ASSERT_TRUE(png);
  // The caption lies on the sheet and not on the white screen, so the ground colour is read from
  // the sheet itself, 2 points inside its corner.
  EXPECT_GT(inkIn(*png, inWindow(sheet->captions()[1]), png->pixelAt(static_cast<int>(inWindow(sheet).minX()) + 2,
                                                                      static_cast<int>(inWindow(sheet).minY()) + 2)),
            20)
      << "a caption on the sheet";
  EXPECT_GT(inkIn(*png, inWindow(sheet->cancelButton()), white), 40);
  EXPECT_NE(ui::viewTreeText(window).find("\"取  消\""), std::string::npos);
}

}  // namespace
