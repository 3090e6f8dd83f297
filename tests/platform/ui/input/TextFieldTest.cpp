/*
 * Checks editing, focus and keyboard behaviour mostly by comparing logs of what happened, in
 * order. Form sends delegate calls, notifications and change events of two tagged fields into one
 * log, and take() hands the log over and empties it, so a comparison covers just the steps since
 * the last take. The keyboard and the notification centre are shared between tests, so a form has
 * to unregister when it goes.
 */
#include "platform/ui/input/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Window.h"
#include "tests/support/WindowPicture.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Logs every delegate call with the field's tag; refuses what it is told to.
class RecordingDelegate : public TextFieldDelegate {
 public:
  explicit RecordingDelegate(Log& log) : log_(log) {}
  bool refuseDigits = false;
  bool refuseEnd = false;
  bool refuseBegin = false;
  bool refuseReturn = false;

  bool textFieldShouldBeginEditing(TextField& f) override { return note(f, "shouldBegin", !refuseBegin); }
  void textFieldDidBeginEditing(TextField& f) override { note(f, "didBegin", true); }
  bool textFieldShouldEndEditing(TextField& f) override { return note(f, "shouldEnd", !refuseEnd); }
  void textFieldDidEndEditing(TextField& f) override { note(f, "didEnd", true); }
  bool textField(TextField& f, rt::Range range, const std::string& text) override {
    // Just a single ASCII digit counts; a longer text such as "12" would be let through.
    bool digit = text.size() == 1 && text[0] >= '0' && text[0] <= '9';
    return note(f,
                "shouldChange(" + std::to_string(range.location) + "," + std::to_string(range.length) +
                    ",'" + text + "')",
                !(refuseDigits && digit));
  }
  bool textFieldShouldClear(TextField& f) override { return note(f, "shouldClear", true); }
  bool textFieldShouldReturn(TextField& f) override { return note(f, "shouldReturn", !refuseReturn); }

 private:
  // Logs before the answer takes effect, so refused requests show up in the log too.
  bool note(TextField& f, const std::string& what, bool answer) {
    log_.push_back(std::to_string(f.tag()) + " " + what);
    return answer;
  }
  // Borrowed, so the log has to outlive the delegate's last call.
  Log& log_;
};

// Two fields in a key window, every delegate call, notification and editing
// event going into one log.
struct Form {
  // Declared before the delegate, which takes a reference to it on construction.
  Log log;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(log);
  std::shared_ptr<Window> window = Window::create();
  std::shared_ptr<TextField> a = TextField::create(RectMake(10, 100, 200, 30));
  std::shared_ptr<TextField> b = TextField::create(RectMake(10, 140, 200, 30));
  // Overwritten by each keyboard notification, so after a show or hide it holds the info of the
  // last one posted.
  rt::Json lastKeyboardInfo;

  Form() {
    window->makeKeyAndVisible();
    // The pairs copy the shared pointers, so the settings still reach the form's own two fields.
    for (auto& [field, tag] : {std::pair{a, 1}, std::pair{b, 2}}) {
      field->setTag(tag);
      field->setDelegate(delegate);
      window->addSubview(field);
      field->addTarget(
          this, [this](Control& c) { log.push_back(std::to_string(c.tag()) + " EditingChanged"); },
          ControlEventEditingChanged);
    }
    for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                             UIKeyboardWillHideNotification, UIKeyboardDidHideNotification,
                             UIKeyboardWillChangeFrameNotification, UIKeyboardDidChangeFrameNotification,
                             UITextFieldTextDidChangeNotification}) {
      // The null object sets no filter: the log hears both fields and the keyboard.
      rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& n) {
        // Keyboard entries carry no tag, because those notifications come without an object. The
        // cast relies on any other sender being a View.
        std::string who = n.object ? std::to_string(std::static_pointer_cast<View>(n.object)->tag()) + " " : "";
        log.push_back(who + n.name);
        if (n.name.starts_with("UIKeyboard")) lastKeyboardInfo = n.userInfo;
      });
    }
  }
  // The observers capture this, so one left behind would write into a destroyed form at the next
  // notification.
  ~Form() { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  Log take() { return std::exchange(log, {}); }
};

TEST(TextFieldEditing, DelegateChainKeyboardAndChangesInOrder) {
  Form f;
  f.delegate->refuseDigits = true;
  // Typing focuses the field first, then asks once per character. The refused "1" is asked at
  // location 1 and changes nothing, so "b" is asked at location 1 as well.
  EXPECT_TRUE(f.a->typeText("a1b"));
  EXPECT_EQ(f.a->text(), "ab");
  EXPECT_EQ(f.take(), (Log{"1 shouldBegin", "1 didBegin",
                           "UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification",
                           "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidShowNotification",
                           "1 shouldChange(0,0,'a')", "1 EditingChanged", "1 UITextFieldTextDidChangeNotification",
                           "1 shouldChange(1,0,'1')",
                           "1 shouldChange(1,0,'b')", "1 EditingChanged", "1 UITextFieldTextDidChangeNotification"}));

  // Focus moves: the keyboard stays and only changes frame.
  EXPECT_TRUE(f.b->becomeFirstResponder());
  // The new field is asked to begin before the old one is asked to end, and the old one's didEnd
  // comes before the new one's didBegin.
  EXPECT_EQ(f.take(), (Log{"2 shouldBegin", "1 shouldEnd", "1 didEnd", "2 didBegin",
                           "UIKeyboardWillChangeFrameNotification",
                           "UIKeyboardDidChangeFrameNotification"}));
  EXPECT_TRUE(f.b->isEditing());
  EXPECT_FALSE(f.a->isEditing());

  // A refusal to end keeps the focus, unless the end is forced.
  f.delegate->refuseEnd = true;
  EXPECT_FALSE(f.window->endEditing(false));
  EXPECT_TRUE(f.b->isFirstResponder());
  EXPECT_EQ(f.take(), (Log{"2 shouldEnd"}));
  // refuseEnd is still set, but a forced end does not ask: the log starts at didEnd with no
  // shouldEnd.
  EXPECT_TRUE(f.window->endEditing(true));
  EXPECT_EQ(f.take(), (Log{"2 didEnd", "UIKeyboardWillChangeFrameNotification",
                           "UIKeyboardWillHideNotification", "UIKeyboardDidChangeFrameNotification",
                           "UIKeyboardDidHideNotification"}));
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST(TextFieldEditing, LeavingTheWindowEndsEditing) {
  Form f;
  f.a->becomeFirstResponder();
  f.take();
  // Set to show that removal from the window overrides the delegate, which isn't even asked.
  f.delegate->refuseEnd = true;
  f.a->removeFromSuperview();
  EXPECT_FALSE(f.a->isFirstResponder());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(f.take(), (Log{"1 didEnd", "UIKeyboardWillChangeFrameNotification",
                           "UIKeyboardWillHideNotification", "UIKeyboardDidChangeFrameNotification",
                           "UIKeyboardDidHideNotification"}));
}

TEST(TextFieldEditing, AKeyboardWhoseFieldDiedIsHiddenBeforeTheNextShows) {
  Form f;
  {
    // This field has no delegate, but its keyboard notifications still land in the form's log and
    // are taken out below.
    auto window = Window::create();
    auto gone = TextField::create(RectMake(0, 0, 100, 30));
    window->addSubview(gone);
    gone->becomeFirstResponder();
  }  // destroyed with its window, never resigned
  f.take();
  f.a->becomeFirstResponder();
  Log log = f.take();
  // Drops the frame notifications, leaving just the order of focus, hide and show.
  std::erase_if(log, [](const std::string& l) { return l.find("Frame") != std::string::npos; });
  // The stale keyboard is hidden after the new field may begin but before it does, so its hide and
  // the new show stay separate pairs.
  EXPECT_EQ(log, (Log{"1 shouldBegin", "UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification",
                      "1 didBegin", "UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
}

TEST(TextFieldEditing, KeyboardNotificationsCarryFramesDurationAndCurve) {
  Form f;
  f.a->becomeFirstResponder();
  // The keyboard slides up by its own height: its top starts at y 568 and ends at 568 - 216 = 352.
  EXPECT_EQ(Keyboard::rectFromUserInfo(f.lastKeyboardInfo, UIKeyboardFrameBeginUserInfoKey),
            RectMake(0, 568, 320, 216));
  EXPECT_EQ(Keyboard::rectFromUserInfo(f.lastKeyboardInfo, UIKeyboardFrameEndUserInfoKey),
            RectMake(0, 352, 320, 216));
  EXPECT_EQ(f.lastKeyboardInfo[UIKeyboardAnimationDurationUserInfoKey], 0.25);
  EXPECT_EQ(f.lastKeyboardInfo[UIKeyboardAnimationCurveUserInfoKey], 7);
  EXPECT_EQ(Keyboard::shared().frame(), RectMake(0, 352, 320, 216));

  f.a->resignFirstResponder();
  // The last info now comes from the hide, whose end frame is back at y 568.
  EXPECT_EQ(Keyboard::rectFromUserInfo(f.lastKeyboardInfo, UIKeyboardFrameEndUserInfoKey),
            RectMake(0, 568, 320, 216));
  // A value that can't be read as a rectangle gives the zero rectangle.
  EXPECT_EQ(Keyboard::rectFromUserInfo(rt::Json{{"x", "0"}}, "x"), Rect::zero()) << "malformed";
}

TEST(TextFieldEditing, DeletingRemovesWholeCharacters) {
  Form f;
  f.a->setText("a😀");  // the emoji is two UTF-16 units
  f.take();
  // The text is three units long with the caret at its end, so deleting asks for range (1,2), both
  // halves of the emoji at once.
  EXPECT_TRUE(f.a->deleteBackward());
  EXPECT_EQ(f.a->text(), "a");
  // With "a" selected, typing replaces it: the delegate sees range (0,1) and the new text in one
  // request.
  f.a->setSelectedRange({0, 1});
  EXPECT_TRUE(f.a->typeText("你"));
  EXPECT_EQ(f.a->text(), "你");
  Log log = f.take();
  std::erase_if(log, [](const std::string& l) { return l.find("shouldChange") == std::string::npos; });
  EXPECT_EQ(log, (Log{"1 shouldChange(1,2,'')", "1 shouldChange(0,1,'你')"}));
}

TEST(TextFieldEditing, ReturnEndsEditingOnlyWhenSomeoneListens) {
  Form f;
  f.a->becomeFirstResponder();
  // True here means the key was handled while editing, not that editing ended.
  EXPECT_TRUE(f.a->tapReturn());
  EXPECT_TRUE(f.a->isFirstResponder()) << "nobody listens to EditingDidEndOnExit";

  int exits = 0;
  f.a->addTarget(nullptr, [&](Control&) { ++exits; }, ControlEventEditingDidEndOnExit);
  // The delegate is asked first, and its refusal keeps the exit event from being sent.
  f.delegate->refuseReturn = true;
  f.a->tapReturn();
  EXPECT_EQ(exits, 0);
  f.delegate->refuseReturn = false;
  f.a->tapReturn();
  EXPECT_EQ(exits, 1);
  // With a listener in place, an accepted return sends the event and gives up the focus.
  EXPECT_FALSE(f.a->isFirstResponder());
  EXPECT_FALSE(f.a->tapReturn()) << "not editing";
}

TEST(TextFieldEditing, FocusIsRefusedWhenDisabledOrByTheDelegate) {
  Form f;
  f.a->setEnabled(false);
  // typeText has to focus the field first, so it fails when the field can't take the focus.
  EXPECT_FALSE(f.a->typeText("x"));
  f.a->setEnabled(true);
  f.delegate->refuseBegin = true;
  EXPECT_FALSE(f.a->typeText("x"));
  EXPECT_EQ(f.a->text(), "");
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST(TextFieldEditing, ClearButtonFollowsItsModeAndTheDelegate) {
  Form f;
  f.a->setText("abc");
  f.a->setClearButtonMode(TextFieldViewMode::WhileEditing);
  EXPECT_FALSE(f.a->isClearButtonVisible());
  // A button that isn't visible can't be tapped, and the call reports false.
  EXPECT_FALSE(f.a->tapClearButton());
  f.a->becomeFirstResponder();
  EXPECT_TRUE(f.a->isClearButtonVisible());
  f.take();
  EXPECT_TRUE(f.a->tapClearButton());
  EXPECT_EQ(f.a->text(), "");
  // Clearing asks shouldClear in place of shouldChange, then sends the same two change messages as
  // typing.
  EXPECT_EQ(f.take(), (Log{"1 shouldClear", "1 EditingChanged", "1 UITextFieldTextDidChangeNotification"}));
  EXPECT_FALSE(f.a->isClearButtonVisible()) << "nothing left to clear";
}

// The clear button is a grey disc with a white cross, not a plain grey dot.
TEST(TextFieldEditing, TheClearButtonShowsACross) {
  auto window = Window::create(RectMake(0, 0, 320, 480));
  auto screen = View::create(window->bounds());
  screen->setBackgroundColor(Color::whiteColor());
  window->addSubview(screen);
  auto field = TextField::create(RectMake(20, 40, 200, 30));
  field->setText("abc");
  field->setClearButtonMode(TextFieldViewMode::Always);
  screen->addSubview(field);
  window->makeKeyAndVisible();
  ASSERT_TRUE(field->isClearButtonVisible());
  const auto picture = testing_support::windowPicture(*window, "clear.png");
  ASSERT_TRUE(picture);
  // The button's rectangle is in the field's coordinates and the picture shows the window, so it
  // is converted before pixels are read.
  const Rect disc = field->convertRectToView(field->clearButtonRectForBounds(field->bounds()), window);
  const Rgba middle = picture->pixelAt(static_cast<int>(disc.midX()), static_cast<int>(disc.midY()));
  // A third of the height below the centre is still inside the disc, whose radius is half the
  // height, but clear of the cross where its arms meet.
  const Rgba beside = picture->pixelAt(static_cast<int>(disc.midX()), static_cast<int>(disc.midY() + disc.size.height / 3));
  EXPECT_LT(beside.r, 200) << "the disc is grey";
  EXPECT_GT(int(middle.r) - int(beside.r), 40) << "a white cross crosses its middle";
}

TEST(TextFieldEditing, SecureEntryShowsBulletsAndTextFromCodeSendsNothing) {
  Form f;
  f.a->setSecureTextEntry(true);
  f.a->setText("pa😀");
  // One bullet stands for one character, not one UTF-16 unit: "pa😀" has four units but shows three
  // bullets, while the caret below sits at 4.
  EXPECT_EQ(f.a->displayedText(), "\u2022\u2022\u2022");
  // Setting the text from code calls no delegate method and posts no notification.
  EXPECT_TRUE(f.take().empty());
  EXPECT_EQ(f.a->selectedRange(), (rt::Range{4, 0})) << "caret at the end";
}

}  // namespace
}  // namespace ui
