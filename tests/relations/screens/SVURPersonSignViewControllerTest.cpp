/*
 * Drives a short-text editor, used here for a group description or a personal signature, through
 * its placeholder, unit counter, length limit and hand-back of the text. The fixture configures an
 * editor, shows it, and collects what its content callback delivers in one shared list. Input goes
 * in through the text view by typing, deleting or pasting; the tests then read the text, the
 * counter and the placeholder. The left bar button leaves without a callback, while the right one
 * delivers the text and closes.
 */
#include "relations/screens/groups/SVURPersonSignViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/Label.h"
#include "tests/relations/screens/RelationScreenSupport.h"

namespace {

class SVURPersonSignViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  // The editor gets its inputs before it is shown, because the tests read the title, placeholder
  // and counter as soon as this returns. The callback writes to the fixture's own list, so values
  // from several editors in one test would add up there.
  std::shared_ptr<SVURPersonSignViewController> open(int type, const std::string& text, int maxLength = 60) {
    auto editor = ui::ViewController::make<SVURPersonSignViewController>();
    editor->setCenterTitle("群描述");
    editor->setTheRightTitle("完成");
    editor->setType(type);
    editor->setMaxLength(maxLength);
    editor->setContentText(text);
    editor->setContentCallback([this](const std::string& value) { returned.push_back(value); });
    return show(editor);
  }
  std::vector<std::string> returned;
};

TEST_F(SVURPersonSignViewControllerTest, OpensWithItsPlaceholderCounterAndKeyboard) {
  struct Case {
    int type;
    const char* placeholder;
  };
  // The type picks the placeholder. Type 2 has an empty one, yet its label still counts as visible
  // while the text is empty.
  for (const Case& c : {Case{0, "请输入群描述"}, Case{1, "请输入个性签名"}, Case{2, ""}}) {
    auto editor = open(c.type, "");
    EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "群描述");
    EXPECT_EQ(editor->placeholderLabel()->text(), c.placeholder);
    EXPECT_FALSE(editor->placeholderLabel()->isHidden());
    EXPECT_EQ(editor->countLabel()->text(), "0/60 ");
    EXPECT_TRUE(editor->textView()->isFirstResponder());
    EXPECT_EQ(editor->textView()->frame(), ui::RectMake(10, 10, 300, 150));
    EXPECT_EQ(editor->countLabel()->frame(), ui::RectMake(0, 130, 300, 20));
    // Pops the editor and drains the run loop so the next case starts from a settled navigation
    // stack.
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  auto editor = open(0, "三年二班家长群");
  EXPECT_TRUE(editor->placeholderLabel()->isHidden());
  // The counter counts characters as UTF-16 units: these seven take 7, not the 21 bytes they fill
  // in UTF-8.
  EXPECT_EQ(editor->countLabel()->text(), "7/60 ");
}

TEST_F(SVURPersonSignViewControllerTest, TypingStopsAtTheMaximumAndDeletingStillWorks) {
  auto editor = open(0, std::string(58, 'a'), 60);
  // 58 + 3 would make 61, so "b" and "c" go in and only "d" is refused.
  editor->textView()->typeText("bcd");
  EXPECT_EQ(editor->textView()->text(), std::string(58, 'a') + "bc");
  EXPECT_EQ(editor->countLabel()->text(), "60/60 ");
  editor->textView()->deleteBackward();
  EXPECT_EQ(editor->countLabel()->text(), "59/60 ");
  // Deleting everything brings the placeholder back.
  editor->textView()->setSelectedRange({0, 59});
  // With all 59 units selected, one backward delete removes the whole selection.
  editor->textView()->deleteBackward();
  EXPECT_EQ(editor->textView()->text(), "");
  EXPECT_FALSE(editor->placeholderLabel()->isHidden());
  EXPECT_EQ(editor->countLabel()->text(), "0/60 ");
}

// A paste is cut at the editor's own maximum (not a fixed 60), and never
// inside a character that takes two UTF-16 units.
TEST_F(SVURPersonSignViewControllerTest, APasteIsCutAtTheMaximumOnACharacterBoundary) {
  auto editor = open(1, std::string(10, 'x'), 30);
  editor->textView()->setSelectedRange({10, 0});
  // 10 of 30 units are taken, so 20 of the 100 pasted ones fit.
  editor->textView()->pasteText(std::string(100, 'y'));
  EXPECT_EQ(editor->textView()->text(), std::string(10, 'x') + std::string(20, 'y'));
  EXPECT_EQ(editor->countLabel()->text(), "30/30 ");

  auto other = open(1, std::string(9, 'x'), 10);
  other->textView()->setSelectedRange({9, 0});
  other->textView()->pasteText("😀😀");  // two units each: the first no longer fits whole
  EXPECT_EQ(other->textView()->text(), std::string(9, 'x'));
  EXPECT_EQ(other->countLabel()->text(), "9/10 ");
  // "a😀b" measures 1 + 2 + 1 units. A limit of 2 falls inside the emoji and drops it, 3 ends just
  // after it, and a limit above the length returns the text whole.
  EXPECT_EQ(SVURPersonSignViewController::prefixWithinUnits("a😀b", 2), "a");
  EXPECT_EQ(SVURPersonSignViewController::prefixWithinUnits("a😀b", 3), "a😀");
  EXPECT_EQ(SVURPersonSignViewController::prefixWithinUnits("班级", 5), "班级");
}

TEST_F(SVURPersonSignViewControllerTest, DoneHandsBackTheTextAndBackDiscardsIt) {
  auto editor = open(0, "旧描述");
  editor->textView()->typeText("!");
  tapLeftBar(editor);
  EXPECT_TRUE(returned.empty());
  EXPECT_NE(navigation->topViewController(), editor);

  auto again = open(0, "");
  // An empty text is still a valid result: it is delivered once as "", not skipped.
  tapRightBar(again);
  ASSERT_EQ(returned.size(), 1u);
  EXPECT_EQ(returned[0], "");
  EXPECT_NE(navigation->topViewController(), again);
}

}  // namespace
