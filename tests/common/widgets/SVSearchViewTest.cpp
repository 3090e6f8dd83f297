/*
 * Types into a search field inside a real window and checks two things side by side: the text
 * reported to the delegate after each edit, and the hint, which moves aside on focus and returns
 * only when editing ends with an empty field. The steps build on each other, since text and focus
 * carry over from one to the next.
 */
#include "common/widgets/SVSearchView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"

namespace {

struct SearchAnswers : SVSearchViewDelegate {
  void searchViewDidFinishInputWithText(SVSearchView&, const std::string& text) override { finished.push_back(text); }
  void searchViewDidChangeInputWithText(SVSearchView&, const std::string& text) override { changed.push_back(text); }
  std::vector<std::string> finished;
  std::vector<std::string> changed;
};

TEST(SVSearchViewTest, TypingMovesTheHintAsideAndReportsTheTextAsItWillRead) {
  // The field gets its focus from a tap sent through the window, so the view has to be in one
  // first.
  auto window = ui::Window::create();
  window->makeKeyAndVisible();
  auto search = ui::View::make<SVSearchView>({{0, 64}, {320, 40}});
  window->addSubview(search);
  auto answers = std::make_shared<SearchAnswers>();
  search->setDelegate(answers);

  EXPECT_EQ(search->backgroundColor(), ui::Color::rgb255(200, 200, 200));
  EXPECT_EQ(search->inputBackground()->frame(), (ui::Rect{{10, 5}, {300, 30}}));
  EXPECT_EQ(search->inputBackground()->layer().cornerRadius(), 6);
  EXPECT_EQ(search->inputField()->frame(), (ui::Rect{{30, 0}, {270, 30}}));
  EXPECT_EQ(search->inputField()->returnKeyType(), ui::ReturnKeyType::Search);
  EXPECT_EQ(search->tipsView()->frame(), (ui::Rect{{100, 0}, {100, 30}}));
  EXPECT_EQ(search->placeHoldLabel()->text(), "搜点什么吧");

  ui::TouchSimulator touch(window);
  touch.tapView(search->inputField());
  ASSERT_TRUE(search->inputField()->isFirstResponder());
  // At rest the hint's centre is at 100 + 100 / 2 = 150; focus moves it left to 50.
  EXPECT_EQ(search->tipsView()->center(), (ui::Point{50, 15}));

  search->inputField()->typeText("数学");
  EXPECT_EQ(answers->changed.back(), "数学");
  EXPECT_EQ(search->placeHoldLabel()->text(), "");
  search->inputField()->typeText("作业");
  search->inputField()->deleteBackward();
  // Four characters less the last one; a deletion is reported with the text that remains.
  EXPECT_EQ(answers->changed.back(), "数学作");

  // Deleting a selection of two or more reads as the text less its last two.
  search->inputField()->setSelectedRange({0, 3});
  search->inputField()->deleteBackward();
  EXPECT_EQ(answers->changed.back(), "数");

  // Starts again from an empty field, whatever the deletion before left in it.
  search->inputField()->setText("");
  search->inputField()->typeText("a");
  search->inputField()->deleteBackward();
  EXPECT_EQ(answers->changed.back(), "");
  // The hint's words return as soon as the field is empty, even with the focus still there. Its
  // position changes only when editing ends.
  EXPECT_EQ(search->placeHoldLabel()->text(), "搜点什么吧");

  search->inputField()->tapReturn();
  EXPECT_FALSE(search->inputField()->isFirstResponder());
  // Return gives up the focus and reports the end once, with the empty text as it stands.
  EXPECT_EQ(answers->finished, (std::vector<std::string>{""}));
  EXPECT_EQ(search->tipsView()->center(), (ui::Point{150, 15})) << "an empty field brings the hint back";

  // Ending with text leaves the hint aside.
  touch.tapView(search->inputField());
  search->inputField()->typeText("英语");
  // Ending from code reports the text just as the return key does.
  search->resFirstResponder();
  EXPECT_EQ(answers->finished.back(), "英语");
  EXPECT_EQ(search->tipsView()->center(), (ui::Point{50, 15}));
}

}  // namespace
