/*
 * Builds real alerts in a key window and pins their geometry, button images, show and removal
 * animations, and the index they report. The fixture puts the window on screen first, because an
 * alert is given no parent and is expected to attach itself to that window. Touches go in through
 * a simulator bound to the same window, and answers come back through a shared recorder. Removal
 * takes two steps: the tap starts the animation, and the alert leaves its superview once the run
 * loop is drained.
 */
#include "common/alerts/SVCustomAlertView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

struct CustomAlertAnswers : SVCustomAlertViewDelegate {
  void svCustomAlertView(SVCustomAlertView&, int index) override { pressed.push_back(index); }
  std::vector<int> pressed;
};

class SVCustomAlertViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->makeKeyAndVisible();
    // The simulator is handed the window, so the window has to exist first.
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::shared_ptr<CustomAlertAnswers> answers = std::make_shared<CustomAlertAnswers>();
};

TEST_F(SVCustomAlertViewTest, TitleMessageAndTwoButtonsLayOutInTheCentredBox) {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto alert = SVCustomAlertView::create(std::string("提示"), std::string("确定退出吗?"), nullptr, answers,
                                         {"取消", "确定"});
  EXPECT_EQ(alert->superview(), window);
  EXPECT_EQ(alert->frame(), window->frame());
  EXPECT_EQ(alert->backgroundColor(), ui::Color::black().withAlpha(0.4));
  EXPECT_EQ(alert->titleLabel()->frame(), (ui::Rect{{10, 10}, {250, 35}})) << "at least 35 high";
  EXPECT_EQ(alert->titleLabel()->font(), ui::Font::systemFont(19));
  EXPECT_EQ(alert->messageLabel()->frame(), (ui::Rect{{10, 45}, {250, 40}})) << "at least 40 high";
  // The label heights stack up to the content height: the title covers 10 to 45, the message 45 to
  // 85.
  EXPECT_EQ(alert->backgroundView()->frame(), (ui::Rect{{0, 0}, {270, 85}}));
  ASSERT_EQ(alert->buttons().size(), 2u);
  EXPECT_EQ(alert->buttons()[0]->frame(), (ui::Rect{{0, 85}, {135, 40}}));
  // Two buttons share the 270 points of the content, 135 for each, directly below it at y = 85.
  EXPECT_EQ(alert->buttons()[1]->frame(), (ui::Rect{{135, 85}, {135, 40}}));
  EXPECT_EQ(alert->buttons()[0]->titleColorForState(ui::ControlStateNormal), ui::Color::rgb255(0, 122, 255));
  EXPECT_EQ(alert->buttons()[0]->backgroundImageForState(ui::ControlStateNormal)->name(),
            "SVCustomAlert_leftdown_normal.png");
  EXPECT_EQ(alert->buttons()[1]->backgroundImageForState(ui::ControlStateNormal)->name(),
            "SVCustomAlert_righttdown_normal.png");
  // The height is 85 of content plus the 40 of the button row.
  EXPECT_EQ(alert->alertView()->frame().size, (ui::Size{280, 125})) << "10 wider than the content";
  EXPECT_EQ(alert->alertView()->center(), (ui::Point{screen.width / 2, screen.height / 2}));
  EXPECT_EQ(alert->lastKeyframes().scales, (std::vector<double>{0.001, 1.1, 0.9, 1}));
  EXPECT_EQ(alert->lastKeyframes().duration, SVCustomAlertView::kShowSeconds);
}

TEST_F(SVCustomAlertViewTest, CallersViewAloneStartsAt20AndOneButtonSpansTheWidth) {
  auto custom = ui::View::create({{5, 5}, {100, 50}});
  auto alert = SVCustomAlertView::create(std::nullopt, std::nullopt, custom, answers, {"好"});
  EXPECT_EQ(custom->frame(), (ui::Rect{{0, 20}, {100, 50}}));
  EXPECT_EQ(custom->superview(), alert->backgroundView());
  EXPECT_TRUE(alert->backgroundView()->isUserInteractionEnabled());
  ASSERT_EQ(alert->buttons().size(), 1u);
  // The row starts at 80: the view begins at 20, is 50 high and has 10 points left free below it.
  // The box then ends at 80 + 40 = 120.
  EXPECT_EQ(alert->buttons()[0]->frame(), (ui::Rect{{0, 80}, {270, 40}}));
  EXPECT_EQ(alert->buttons()[0]->backgroundImageForState(ui::ControlStateNormal)->name(),
            "SVCustomAlert_righttdown_normal.png");
  EXPECT_EQ(alert->alertView()->frame().size, (ui::Size{280, 120}));

  // With a message the first label shrinks to 13 points and the view follows it.
  auto under = ui::View::create({{0, 0}, {200, 30}});
  auto withMessage = SVCustomAlertView::create(std::nullopt, std::string("请选择"), under, answers, {});
  EXPECT_EQ(withMessage->messageLabel()->font(), ui::Font::systemFont(13));
  // y = 10 + 40 + 10 = 60; the message measured at 17 (20) and at 13 (16).
  EXPECT_EQ(under->frame(), (ui::Rect{{0, 60 - 20 + 16 + 20}, {200, 30}}));
  // This comes to 116: the view runs from 76 to 106, 10 points stay free below it, and an empty
  // title list adds no button row.
  EXPECT_EQ(withMessage->alertView()->frame().size.height, 60 - 20 + 16 + 30 + 30);
}

TEST_F(SVCustomAlertViewTest, AButtonReportsItsIndexAndTheAlertGoesAfterItsRemoval) {
  auto alert = SVCustomAlertView::create(std::string("提示"), std::nullopt, nullptr, answers, {"取消", "确定"});
  // On a screen 320 wide the 280-point box starts at x = 20, so x = 10 falls beside it.
  touch->tap({10, 30});
  EXPECT_EQ(alert->superview(), window) << "a tap on the veil does nothing";

  touch->tapView(alert->buttons()[1]);
  EXPECT_EQ(answers->pressed, (std::vector<int>{1}));
  // These are checked before the loop is drained: the tap has already replaced the show
  // animation's keyframes with those of the removal, which end at scale 0.
  EXPECT_EQ(alert->lastKeyframes().duration, SVCustomAlertView::kRemoveSeconds);
  EXPECT_EQ(alert->lastKeyframes().scales.back(), 0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(alert->superview(), nullptr);
}

}  // namespace
