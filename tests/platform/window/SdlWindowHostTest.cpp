#include "platform/window/SdlWindowHost.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/TextField.h"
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
