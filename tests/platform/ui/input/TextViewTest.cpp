/*
 * Checks a multi-line text view: what its delegate is asked and told while typing, and how its
 * content height follows the text. The delegate acts like a chat input, taking the return key as
 * "send" and emptying the view from inside the callback.
 */
#include "platform/ui/input/TextView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/text/TextMetrics.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// A chat input's delegate: a return sends the text instead of inserting it.
class SendOnReturn : public TextViewDelegate {
 public:
  Log log;
  std::vector<std::string> sent;
  bool textViewShouldBeginEditing(TextView&) override { return note("shouldBegin", true); }
  void textViewDidBeginEditing(TextView&) override { note("didBegin", true); }
  bool textView(TextView& view, rt::Range range, const std::string& text) override {
    // A newline is logged as a visible \n.
    note("shouldChange(" + std::to_string(range.location) + ",'" + (text == "\n" ? "\\n" : text) + "')", true);
    if (text != "\n") return true;
    sent.push_back(view.text());
    // The view is emptied while it still waits for the answer; returning false then keeps the
    // newline out of the emptied text.
    view.setText("");
    return false;
  }
  void textViewDidChangeSelection(TextView&) override { note("didChangeSelection", true); }
  void textViewDidChange(TextView&) override { note("didChange", true); }

 private:
  bool note(const std::string& what, bool answer) {
    log.push_back(what);
    return answer;
  }
};

TEST(TextViewEditing, TypingAsksPerCharacterAndTheReturnKeyToo) {
  auto view = TextView::create(RectMake(0, 0, 200, 40));
  auto delegate = std::make_shared<SendOnReturn>();
  view->setDelegate(delegate);
  int changes = 0;
  // Only notifications from this view are counted.
  rt::NotificationCenter::defaultCenter().addObserver(this, UITextViewTextDidChangeNotification, view.get(),
                                                      [&](const rt::Notification&) { ++changes; });

  EXPECT_TRUE(view->typeText("好\n"));
  // The log ends at the refused return: emptying the text from code adds no selection or change
  // entry, and the notification count stays at 1.
  EXPECT_EQ(delegate->log, (Log{"shouldBegin", "didBegin", "shouldChange(0,'好')", "didChangeSelection",
                                "didChange", "shouldChange(1,'\\n')"}));
  EXPECT_EQ(delegate->sent, std::vector<std::string>{"好"});
  EXPECT_EQ(view->text(), "");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Keyboard::shared().isVisible());

  view->setEditable(false);
  EXPECT_FALSE(view->isFirstResponder()) << "no longer editable: editing ends";
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_FALSE(view->typeText("x"));
  // The observer refers to the local counter, so it must be gone before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST(TextViewEditing, ContentGrowsLineByLine) {
  auto view = TextView::create(RectMake(0, 0, 100, 30));
  Font font = Font::systemFont(14);
  view->setFont(font);
  double line = TextMetrics::lineHeight(font);
  // The inset counts twice, above and below the text.
  double inset = 2 * TextView::kTextInset;
  EXPECT_EQ(view->contentSize(), (Size{100, line + inset})) << "an empty text still has its caret line";
  view->setText("你好世界你好世界");  // 8 em at 14 = 112 > 84 inside the insets: two lines
  EXPECT_EQ(view->contentSize(), (Size{100, 2 * line + inset}));
  // No delegate is set here, so the newline goes in, and the empty line after it counts as the
  // third.
  EXPECT_TRUE(view->typeText("\n"));
  EXPECT_EQ(view->contentSize(), (Size{100, 3 * line + inset}));
  // The height of 0 passed in is no limit; the width decides the result.
  EXPECT_EQ(view->sizeThatFits({100, 0}), view->contentSize());
}

}  // namespace
}  // namespace ui
