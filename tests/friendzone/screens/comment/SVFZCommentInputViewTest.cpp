/*
 * Drives the comment input bar in both of its forms, the shared floating one and the one docked in
 * a screen. Tests type, tap and send through the bar's strip, then check what reached the
 * delegate, where the strip, keyboard and face panel ended up, and whether the bar is still in the
 * window. Hiding is reported twice, by a delegate call and by a notification, and the fixture
 * counts both. Since showing and hiding finish on the run loop, it is drained before positions are
 * read.
 */
#include "friendzone/screens/comment/SVFZCommentInputView.h"

#include <gtest/gtest.h>

#include "common/emotion/EmoticonTable.h"
#include "common/helpers/SVFDNoteView.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "tests/support/ScreenTest.h"

namespace {

// Keeps the very pointers that arrived, so a test can check that the same post and comment objects
// came back and not just equal ones.
struct Sent {
  std::string text;
  std::shared_ptr<rt::Object> userInfo;
  std::shared_ptr<rt::Object> secondUserInfo;
};

class Commenter : public SVFZCommentInputViewDelegate {
 public:
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override {
    sent.push_back({text, userInfo, secondUserInfo});
  }
  void inputViewDidHidden() override { ++hidden; }
  std::vector<Sent> sent;
  int hidden = 0;
};

std::string commentRepeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class SVFZCommentInputViewTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The callback captures this, so TearDown has to remove the observer; a later notification
    // would otherwise reach a destroyed fixture.
    rt::NotificationCenter::defaultCenter().addObserver(this, SVFZCommentInputView::kHiddenNotification, nullptr,
                                                        [this](const rt::Notification&) { ++hiddenPosts; });
  }
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }
  // The floating bar, shown for the post with the test's delegate.
  std::shared_ptr<SVFZCommentInputView> floating() {
    // The instance is shared, so each property is set again here, including a null second object;
    // otherwise the comment answered in an earlier test could still be attached. The prompt is set
    // before show().
    auto bar = SVFZCommentInputView::shareInstance();
    bar->setDelegate(commenter);
    bar->setUserInfo(post);
    bar->setSecondUserInfo(nullptr);
    bar->setLeftString("回复:");
    bar->show();
    rt::RunLoop::main().drain();
    return bar;
  }
  static std::shared_ptr<SVFZTextView> field(const std::shared_ptr<SVFZCommentInputView>& bar) {
    return bar->strip()->contentTextView();
  }
  bool onScreen(const std::shared_ptr<SVFZCommentInputView>& bar) {
    // Hiding takes effect on the run loop, so a pending hide is completed before the parent is
    // checked.
    rt::RunLoop::main().drain();
    return bar->superview() == window;
  }
  // Reads the messages in the order of the window's subviews, so back() is the one added on top.
  std::vector<std::string> toasts() {
    std::vector<std::string> texts;
    for (const auto& view : window->subviews())
      if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(view))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag)))
          texts.push_back(label->text());
    return texts;
  }

  std::shared_ptr<Commenter> commenter = std::make_shared<Commenter>();
  std::shared_ptr<SVFZContentModel> post = SVModel::makeWithDictionary<SVFZContentModel>({{"messageID", "m1"}});
  int hiddenPosts = 0;
};

// The limit is 500 UTF-16 units, not bytes or visible characters. "字" is one unit although it
// takes three bytes, so 500 of them pass. "😀" is two units, so 250 reach exactly 500 and one more
// "a" is refused. Three spaces are sent as they are: the text is not trimmed, and only an empty
// one is refused as empty.
TEST_F(SVFZCommentInputViewTest, SendingChecksTheLengthInUtf16UnitsAndKeepsTheTextAsTyped) {
  struct Case {
    std::string text;
    const char* refusal;  // nullptr: sent
  };
  const std::vector<Case> cases = {
      {"", SVFZCommentInputView::kEmptyText},
      {commentRepeated("字", 500), nullptr},
      {commentRepeated("字", 501), SVFZCommentInputView::kTooLongText},
      {commentRepeated("😀", 250), nullptr},
      {commentRepeated("😀", 250) + "a", SVFZCommentInputView::kTooLongText},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    commenter->sent.clear();
    auto bar = floating();
    field(bar)->setText(c.text);
    bar->clickFaceSendButton();
    if (c.refusal) {
      EXPECT_TRUE(commenter->sent.empty()) << c.text.size();
      ASSERT_FALSE(toasts().empty());
      EXPECT_EQ(toasts().back(), c.refusal);
      EXPECT_TRUE(onScreen(bar)) << "the bar stays";
      EXPECT_EQ(field(bar)->text(), c.text);
      // A refusal leaves the bar up with its text, so it is hidden by hand before the next case
      // begins.
      bar->hide();
    } else {
      ASSERT_EQ(commenter->sent.size(), 1u) << c.text.size();
      EXPECT_EQ(commenter->sent[0].text, c.text);
      EXPECT_EQ(commenter->sent[0].userInfo, post);
      EXPECT_FALSE(onScreen(bar));
    }
  }
}

TEST_F(SVFZCommentInputViewTest, ReturnSendsTheCommentThenTheBarHidesAndSaysSo) {
  auto bar = floating();
  auto answered = SVModel::makeWithDictionary<SVFZContentModel>({{"messageID", "c7"}});
  // The second object marks the comment being answered and must arrive next to the post, not in
  // place of it.
  bar->setSecondUserInfo(answered);
  EXPECT_EQ(field(bar)->placeholder(), "回复:");
  field(bar)->typeText("好的");
  field(bar)->tapReturn();
  ASSERT_EQ(commenter->sent.size(), 1u);
  EXPECT_EQ(commenter->sent[0].text, "好的");
  EXPECT_EQ(commenter->sent[0].userInfo, post);
  EXPECT_EQ(commenter->sent[0].secondUserInfo, answered);
  EXPECT_FALSE(onScreen(bar));
  // The field is emptied as the bar goes, so the shared instance does not offer the old text when
  // it is shown again.
  EXPECT_EQ(field(bar)->text(), "");
  EXPECT_EQ(commenter->hidden, 1);
  EXPECT_EQ(hiddenPosts, 1);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(SVFZCommentInputViewTest, TheFaceButtonSwapsTheKeyboardAndTheFacePanel) {
  auto bar = floating();
  const double H = ui::Screen::mainScreen().bounds().size.height;
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  // The strip rests on a keyboard 216 points high. The face panel has the same height, so swapping
  // the two leaves the strip where it is; on a 480-point screen its top stays at 226.
  EXPECT_EQ(bar->strip()->frame(), (ui::Rect{0, H - 216 - 38, 320, 38}));

  touch->tapView(bar->strip()->countenanceBtn());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  ASSERT_TRUE(bar->faceView());
  EXPECT_EQ(bar->faceView()->frame(), (ui::Rect{0, H - 216, 320, 216}));
  EXPECT_EQ(bar->strip()->frame(), (ui::Rect{0, H - 38 - 216, 320, 38}));
  EXPECT_TRUE(onScreen(bar));

  touch->tapView(bar->strip()->countenanceBtn());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  // Going back to the keyboard slides the panel just below the screen's edge instead of discarding
  // it.
  EXPECT_EQ(bar->faceView()->frame().origin.y, H);
  EXPECT_EQ(bar->strip()->frame(), (ui::Rect{0, H - 216 - 38, 320, 38}));
}

TEST_F(SVFZCommentInputViewTest, FacesGoInOneAfterAnotherWhereTheCursorWas) {
  auto bar = floating();
  field(bar)->setText("ab");
  field(bar)->setSelectedRange({1, 0});
  touch->tapView(bar->strip()->countenanceBtn());  // to the panel: the cursor is kept
  const auto& codes = EmoticonTable::codes();
  bar->intputFaceCodeStr(codes[0]);
  bar->intputFaceCodeStr(codes[1]);
  // The cursor has to move past each inserted code. If it stayed at 1, the second face would land
  // in front of the first.
  EXPECT_EQ(field(bar)->text(), "a" + codes[0] + codes[1] + "b");
}

TEST_F(SVFZCommentInputViewTest, FaceDeleteRemovesAWholeTrailingCodeElseOneCharacter) {
  const std::string code = EmoticonTable::codes()[0];
  const std::u16string units = rt::toUtf16(code);
  // A code without its last unit is no longer a code, so one character goes at a time. With "/微笑"
  // the partial text is "/微", and deleting from it leaves "/".
  const std::string partial = rt::fromUtf16(units.substr(0, units.size() - 1));
  struct Case {
    std::string text;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"ab" + code, "ab"},
      {"ab" + partial, "ab" + rt::fromUtf16(units.substr(0, units.size() - 2))},
      {"a" + code + "/", "a" + code},
      {"a😀", "a"},
      {"", ""},
  };
  auto bar = floating();
  for (const auto& c : cases) {
    field(bar)->setText(c.text);
    bar->clickFaceDeleteButton();
    EXPECT_EQ(field(bar)->text(), c.after) << c.text;
  }
}

TEST_F(SVFZCommentInputViewTest, ATapOutsideHidesTheBarButNotOneInTheFaceGrid) {
  auto bar = floating();
  touch->tapView(bar->strip()->countenanceBtn());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(bar->faceView());
  // The first tap lands in the panel's grid and the second well above the strip. Only the second
  // counts as outside.
  touch->tap(ui::TouchSimulator::centerOf(bar->faceView()->faceView()));
  EXPECT_TRUE(onScreen(bar));
  touch->tap({160, 100});
  EXPECT_FALSE(onScreen(bar));
  EXPECT_EQ(hiddenPosts, 1);
  EXPECT_EQ(bar->faceView()->frame().origin.y, bar->oriFrame().origin.y) << "the panel went down with the strip";
}

TEST_F(SVFZCommentInputViewTest, ADockedBarOpensTheFloatingBarOverItselfWithItsPrompt) {
  const double H = ui::Screen::mainScreen().bounds().size.height;
  auto docked = SVFZCommentInputView::createWithBottomBarFrame({0, H - 64 - 38, 320, 38});
  root->view()->addSubview(docked);
  docked->setDelegate(commenter);
  docked->setUserInfo(post);
  docked->setBarPlaceHolder("说点什么...");
  docked->setLeftString("回复王老师:");
  // A docked bar has two prompts: its own placeholder stays in the strip, while leftString is kept
  // for the floating bar it opens. The cover button lies over the strip so that a tap opens the
  // floating bar.
  EXPECT_EQ(field(docked)->placeholder(), "说点什么...");
  EXPECT_FALSE(docked->strip()->coverBtn()->isHidden());
  EXPECT_FALSE(docked->commentInputView());

  touch->tapView(docked->strip()->coverBtn());
  rt::RunLoop::main().drain();
  auto bar = SVFZCommentInputView::shareInstance();
  ASSERT_TRUE(bar->superview() == window);
  // The delegate and the post are handed over from the docked bar, so sending from the floating
  // one reaches the same receiver.
  EXPECT_EQ(bar->delegate(), commenter);
  EXPECT_EQ(bar->userInfo(), post);
  EXPECT_EQ(field(bar)->placeholder(), "回复王老师:");
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());

  field(bar)->setText("收到");
  bar->clickFaceSendButton();
  ASSERT_EQ(commenter->sent.size(), 1u);
  EXPECT_EQ(commenter->sent[0].userInfo, post);
  EXPECT_FALSE(onScreen(bar));
  EXPECT_EQ(hiddenPosts, 1);
  EXPECT_FALSE(docked->isHidden());
}

TEST_F(SVFZCommentInputViewTest, TheFloatingBarOpenedFromADockedOneRestsOverIt) {
  const double H = ui::Screen::mainScreen().bounds().size.height;
  auto docked = SVFZCommentInputView::createWithBottomBarFrame({0, H - 64 - 38, 320, 38});
  root->view()->addSubview(docked);
  docked->setDelegate(commenter);
  touch->tapView(docked->strip()->countenanceBtn());  // the face button opens it too, with the keyboard
  rt::RunLoop::main().drain();
  std::shared_ptr<SVFZCommentInputView> bar;
  // The bar is found through the window's subviews, which checks that it was really added there.
  for (const auto& view : window->subviews())
    if (auto found = std::dynamic_pointer_cast<SVFZCommentInputView>(view)) bar = found;
  ASSERT_TRUE(bar);
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  // The docked strip's frame is relative to its own parent, so it is converted to window
  // coordinates before being compared with the floating bar.
  const ui::Rect rest = docked->strip()->convertRectToView(docked->strip()->bounds(), window);
  EXPECT_EQ(bar->oriFrame(), rest);
  // Losing the keyboard alone does not close the bar; the strip comes down to its resting place.
  field(bar)->resignFirstResponder();
  rt::RunLoop::main().drain();
  EXPECT_EQ(bar->strip()->frame(), rest) << "the keyboard went: the strip lies over the docked one";
}

}  // namespace
