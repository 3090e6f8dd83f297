/*
 * Types on the drawn on-screen keyboard through simulated touches and checks the text, focus and
 * view order that follow. A test taps a field to focus it, then looks up keys by title and taps
 * them in the window, so input takes the path of a real touch. The drawn switch and the keyboard
 * are shared by the whole process.
 */
#include "platform/ui/input/KeyboardView.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// Two fields in a key window, with the keyboard drawn as the window shows it.
class KeyboardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    for (const auto& field : {name, password}) window->addSubview(field);
    password->setReturnKeyType(ReturnKeyType::Go);
    // Only the password field gets a listener for its return key, so returns stays 0 when the name
    // field's return is pressed.
    password->addTarget(this, [this](Control&) { ++returns; }, ControlEventEditingDidEndOnExit);
    // Set before each test, because the switch is static and one test turns it off.
    KeyboardView::setDrawn(true);
  }

  // Taps the drawn key with that title, as a click in the window would.
  void press(const std::string& title) {
    auto keyboard = KeyboardView::shown();
    // A failed ASSERT leaves only press, so the calling test carries on after it.
    ASSERT_TRUE(keyboard) << "no keyboard for " << title;
    for (const auto& key : keyboard->keys()) {
      if (key->currentTitle() != title) continue;
      TouchSimulator(window).tap(TouchSimulator::centerOf(key));
      // Work queued by the tap runs before press returns, so callers can check its effect at once.
      rt::RunLoop::main().drain();
      return;
    }
    FAIL() << "no key " << title;
  }

  std::shared_ptr<Window> window = Window::create();
  std::shared_ptr<TextField> name = TextField::create(RectMake(10, 100, 200, 30));
  std::shared_ptr<TextField> password = TextField::create(RectMake(10, 140, 200, 30));
  int returns = 0;
};

TEST_F(KeyboardViewTest, TheBandShowsAKeyboardOnTopWhileAFieldHasTheFocus) {
  TouchSimulator(window).tap(TouchSimulator::centerOf(name));
  ASSERT_TRUE(name->isFirstResponder());
  auto keyboard = KeyboardView::shown();
  ASSERT_TRUE(keyboard);
  EXPECT_EQ(keyboard->superview(), window);
  EXPECT_EQ(window->subviews().back(), keyboard);
  EXPECT_EQ(keyboard->frame(), Keyboard::shared().frame());
  for (const auto& key : keyboard->keys()) {
    EXPECT_TRUE(keyboard->bounds().containsRect(key->frame())) << key->currentTitle();
    EXPECT_GT(key->frame().size.width, 20) << key->currentTitle();
  }
  // A view put up later goes under the keyboard.
  window->addSubview(View::create(RectMake(0, 0, 320, 60)));
  // The new view covers y 0 to 60 and this tap lands at y 155, so it still reaches the field.
  TouchSimulator(window).tap(TouchSimulator::centerOf(password));
  ASSERT_TRUE(password->isFirstResponder());
  EXPECT_EQ(window->subviews().back(), KeyboardView::shown());

  password->resignFirstResponder();
  EXPECT_FALSE(KeyboardView::shown());
  // The local pointer keeps the old view alive, which shows that it was detached from the window.
  EXPECT_EQ(keyboard->superview(), nullptr);
}

TEST_F(KeyboardViewTest, KeysTypeIntoTheFocusedFieldWhichKeepsTheFocus) {
  TouchSimulator(window).tap(TouchSimulator::centerOf(name));
  // Shift holds for one letter: "R" is followed by a lower-case "e" without a second shift. That
  // "e" is deleted and typed again, giving "paRe".
  for (const char* key : {"p", "a", KeyboardView::kShiftKey, "R", "e", KeyboardView::kDeleteKey, "e"}) press(key);
  EXPECT_EQ(name->text(), "paRe");
  EXPECT_TRUE(name->isFirstResponder());
  // The digits layout stays up over several keys until the letters key is pressed.
  press(KeyboardView::kDigitsKey);
  press("2");
  press(KeyboardView::kSpaceKey);
  press("，");
  press(KeyboardView::kLettersKey);
  press("x");
  EXPECT_EQ(name->text(), "paRe2 ，x");
  EXPECT_TRUE(name->isFirstResponder());
  EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardViewTest, TheReturnKeyIsTheFieldsOwn) {
  TouchSimulator(window).tap(TouchSimulator::centerOf(name));
  press("换行");
  EXPECT_EQ(returns, 0);
  TouchSimulator(window).tap(TouchSimulator::centerOf(password));
  press("前往");
  EXPECT_EQ(returns, 1);
}

TEST_F(KeyboardViewTest, WithoutDrawnKeyboardsTheBandStaysEmpty) {
  KeyboardView::setDrawn(false);
  TouchSimulator(window).tap(TouchSimulator::centerOf(name));
  EXPECT_TRUE(Keyboard::shared().isVisible());
  EXPECT_FALSE(KeyboardView::shown());
}

}  // namespace
}  // namespace ui
