#pragma once

// SdlWindowHost: shows a ui::Window in a desktop window, phone-sized (the
// screen's points at the given scale), drawn by the screen renderer, and turns
// the person's input into the platform's: a mouse button held down is a
// finger (a click is a tap, a drag a pan or a swipe), typed text goes to the
// first responder, Backspace deletes, Return is the return key, Escape goes
// back. The window losing focus or being minimised calls onActiveChanged(false),
// coming back onActiveChanged(true).
//
// Main thread only (SDL's video calls and the UI layer both want it). One host
// per process. open() fails with a Status when SDL cannot make a window (no
// display); SDL_VIDEODRIVER=offscreen gives a window without a display.

#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace ui {

class Window;
class TouchSimulator;

class SdlWindowHost {
 public:
  static rt::Result<std::unique_ptr<SdlWindowHost>> open(const std::shared_ptr<Window>& window,
                                                         const std::string& title, double scale = 2);
  ~SdlWindowHost();
  SdlWindowHost(const SdlWindowHost&) = delete;
  SdlWindowHost& operator=(const SdlWindowHost&) = delete;

  // Handles the input waiting now; false once the person closed the window.
  bool pumpEvents();
  // Draws the window's current picture.
  rt::Status present();
  // Until the window is closed: input, main-queue work, a new picture after
  // anything happened (at most about 30 a second).
  void run();

  // The picture last presented, read back from the renderer (ARGB, row-major).
  std::vector<std::uint32_t> readBack(int& width, int& height) const;

  std::function<void(bool active)> onActiveChanged;

 private:
  SdlWindowHost(const std::shared_ptr<Window>& window, double scale);
  void handle(const SDL_Event& event);

  struct SdlDeleter {
    void operator()(SDL_Window* w) const;
    void operator()(SDL_Renderer* r) const;
    void operator()(SDL_Texture* t) const;
  };

  std::weak_ptr<Window> window_;
  double scale_;
  // Declared in the order SDL wants them made; destroyed in reverse.
  std::unique_ptr<SDL_Window, SdlDeleter> sdlWindow_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  std::unique_ptr<TouchSimulator> touches_;
  bool fingerDown_ = false;
  bool closed_ = false;
  bool dirty_ = true;
};

}  // namespace ui
