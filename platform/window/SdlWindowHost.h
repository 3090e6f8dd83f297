#pragma once

// SdlWindowHost: shows a ui::Window in a desktop window, phone-sized (the
// screen's points at the given scale), drawn by the screen renderer, and turns
// the person's input into the platform's: a mouse button held down is a
// finger (a click is a tap, a drag a pan or a swipe), typed text goes to the
// first responder, Backspace deletes, Return is the return key, Escape goes
// back. While a host is open the keyboard's band shows a drawn keyboard
// (KeyboardView::setDrawn) whose keys take clicks. The window losing focus or being minimised calls onActiveChanged(false),
// coming back onActiveChanged(true).
//
// Main thread only (SDL's video calls and the UI layer both want it). One host
// per process. open() fails with a Status when SDL cannot make a window (no
// display) or SDL2 cannot be loaded (it is loaded with the first window, so a
// run without one never maps it); SDL_VIDEODRIVER=offscreen gives a window
// without a display.

#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/ui/geometry/Geometry.h"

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
  // The largest scale, at most `largest`, in steps of a quarter, at which a
  // window of `points` fits in `usable` with room for the window's frame;
  // never below a half.
  static double scaleToFit(Size points, Size usable, double largest);
  // The same for the display's usable area (the desktop without its panels);
  // `largest` when SDL cannot tell it.
  static double fittingScale(Size points, double largest);
  // Opens the address in the desktop's browser; false where there is no
  // desktop to open it in (SDL's offscreen or dummy video driver) or SDL
  // cannot. Needs an open host (SDL's video initialised).
  static bool openOnDesktop(const std::string& url);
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

  double scale() const { return scale_; }

  // The title bar's text, which tells windows side by side apart.
  void setTitle(const std::string& title);
  std::string title() const;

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
