#include "platform/window/SdlWindowHost.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/KeyboardView.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Window.h"

namespace {

// A screen with a red button (counting taps) and a text field, in a
// navigation stack, shown through SDL's offscreen video driver.
class SdlWindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    first = ui::ViewController::create();
    first->view()->setBackgroundColor(ui::Color::whiteColor());
    button = ui::Button::create(ui::RectMake(20, 100, 100, 40));
    button->setBackgroundColor(ui::Color::rgb255(255, 0, 0));
    button->addTarget(this, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    first->view()->addSubview(button);
    field = ui::TextField::create(ui::RectMake(20, 200, 200, 30));
    first->view()->addSubview(field);
    navigation = ui::NavigationController::create(first);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();
    auto opened = ui::SdlWindowHost::open(window, "test", 2);
    ASSERT_TRUE(opened.ok()) << opened.status().toString();
    host = std::move(opened).value();
  }

  // Queues a click (button down and up) at a point of the screen, in points.
  void click(double x, double y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = static_cast<int>(x * 2);
      event.button.y = static_cast<int>(y * 2);
      SDL_PushEvent(&event);
    }
  }
  void key(SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
  }

  std::shared_ptr<ui::ViewController> first;
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::TextField> field;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::SdlWindowHost> host;
  int taps = 0;
};

TEST_F(SdlWindowHostTest, ClicksAreTapsAndTheWindowShowsTheScreen) {
  click(70, 120);
  ASSERT_TRUE(host->pumpEvents());
  rt::RunLoop::main().drain();
  EXPECT_EQ(taps, 1);
  click(300, 500);  // outside the button
  host->pumpEvents();
  EXPECT_EQ(taps, 1);

  ASSERT_TRUE(host->present().ok());
  int width = 0, height = 0;
  const auto pixels = host->readBack(width, height);
  ASSERT_EQ(width, static_cast<int>(window->bounds().size.width * 2));
  ASSERT_FALSE(pixels.empty());
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(140, 240), 0xFF0000u) << "the button, in red";
  EXPECT_EQ(at(20, 800), 0xFFFFFFu) << "the white screen";
}

TEST_F(SdlWindowHostTest, TypingGoesToTheFocusedFieldAndEscapeGoesBack) {
  click(120, 215);
  host->pumpEvents();
  ASSERT_TRUE(field->isFirstResponder());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "你好", sizeof text.text.text);
  SDL_PushEvent(&text);
  key(SDLK_BACKSPACE);
  host->pumpEvents();
  EXPECT_EQ(field->text(), "你");

  navigation->pushViewController(ui::ViewController::create(), false);
  rt::RunLoop::main().drain();
  key(SDLK_ESCAPE);
  host->pumpEvents();
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// A form that moves up for the keyboard, as the login screen does: the next
// click lands on the field where it is seen now, which keeps the focus; the
// band shows the drawn keyboard, whose keys take clicks.
TEST_F(SdlWindowHostTest, AMovedFormTakesClicksWhereItIsSeenAndTheBandHasAKeyboard) {
  auto second = ui::TextField::create(ui::RectMake(20, 260, 200, 30));
  first->view()->addSubview(second);
  auto form = first->view();
  rt::NotificationCenter::defaultCenter().addObserver(this, ui::UIKeyboardWillShowNotification, nullptr,
                                                      [form](const rt::Notification&) {
                                                        ui::Rect frame = form->frame();
                                                        frame.origin.y -= 130;
                                                        form->setFrame(frame);
                                                      });
  click(120, 215);
  host->pumpEvents();
  ASSERT_TRUE(field->isFirstResponder());
  ASSERT_TRUE(ui::KeyboardView::shown());
  click(120, 275 - 130);  // the second field, where it shows now
  host->pumpEvents();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(second->isFirstResponder());
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());

  auto keyboard = ui::KeyboardView::shown();
  ASSERT_TRUE(keyboard);
  for (const auto& key : keyboard->keys()) {
    if (key->currentTitle() != "k") continue;
    const ui::Point centre = ui::TouchSimulator::centerOf(key);
    click(centre.x, centre.y);
  }
  host->pumpEvents();
  rt::RunLoop::main().drain();
  EXPECT_EQ(second->text(), "k");
  EXPECT_TRUE(second->isFirstResponder());
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SdlWindowHostTest, LosingFocusIsGoingToTheBackgroundAndClosingEnds) {
  std::vector<bool> changes;
  host->onActiveChanged = [&](bool active) { changes.push_back(active); };
  for (Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = change;
    SDL_PushEvent(&event);
  }
  EXPECT_TRUE(host->pumpEvents());
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(host->pumpEvents());
}

}  // namespace

namespace {

// The offscreen driver has no desktop: a link is refused, not lost in a
// browser nobody sees (the caller keeps its record of what was asked).
TEST_F(SdlWindowHostTest, WithoutADesktopALinkIsNotOpened) {
  EXPECT_FALSE(ui::SdlWindowHost::openOnDesktop("http://update.example/kelpa"));
}

// The window fits the display: twice the phone's points where there is room,
// a smaller quarter step where not (a 1024-pixel-tall screen cannot show 1136).
TEST(SdlWindowHostScaleTest, TheScaleFitsTheUsableArea) {
  const ui::Size phone{320, 568};
  const struct {
    ui::Size usable;
    double scale;
  } cases[] = {
      {{1920, 1200}, 2},    {{2560, 1400}, 2},   {{1280, 1024}, 1.5},  {{1366, 740}, 1},
      {{1024, 768}, 1.25},  {{800, 600}, 0.75},  {{640, 1200}, 1.75},  {{200, 200}, 0.5},
  };
  for (const auto& c : cases) {
    const double scale = ui::SdlWindowHost::scaleToFit(phone, c.usable, 2);
    EXPECT_EQ(scale, c.scale) << c.usable.width << " x " << c.usable.height;
    if (c.scale > 0.5) {
      EXPECT_LE(phone.height * scale, c.usable.height) << c.usable.height;
    }
  }
  EXPECT_EQ(ui::SdlWindowHost::scaleToFit(phone, {3840, 2160}, 1), 1);
  EXPECT_EQ(ui::SdlWindowHost::scaleToFit(phone, {0, 0}, 2), 2) << "an unknown display keeps the scale";
}

}  // namespace
