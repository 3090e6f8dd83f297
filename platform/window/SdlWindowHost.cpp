/*
 * Shows a Window on the desktop and feeds the person's input back into it. The view tree is
 * rendered in memory, copied into one texture and presented by SDL's software renderer; mouse and
 * keys come back as the touches of a single finger and as text for the focused input. open()
 * builds window, renderer and texture, then run() alternates between events, main-queue work and
 * present() until the window closes or a present fails. dirty_ ties these together: events and
 * queue work set it, and present() clears it.
 */
#include "platform/window/SdlWindowHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/driver/ScreenScript.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/KeyboardView.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"
#include "platform/window/SdlVideo.h"

namespace ui {

namespace {

constexpr const char* kSdlDomain = "SDL";

// SDL's calls; only once SdlVideo::get() has loaded them (an open host, a started video subsystem).
const SdlVideo& sdl() { return **SdlVideo::get(); }

// Reads SDL's error text right away, before another SDL call can replace it. SDL's own failures
// share code 1; codes 2 to 4 are the host's.
rt::Status sdlFailure(const std::string& what) {
  return rt::Status::Error(kSdlDomain, 1, what + ": " + sdl().SDL_GetError());
}

}  // namespace

// unique_ptr calls these for non-null handles alone, so a host that never got a window does not
// reach SDL here.
void SdlWindowHost::SdlDeleter::operator()(SDL_Window* w) const { sdl().SDL_DestroyWindow(w); }
void SdlWindowHost::SdlDeleter::operator()(SDL_Renderer* r) const { sdl().SDL_DestroyRenderer(r); }
void SdlWindowHost::SdlDeleter::operator()(SDL_Texture* t) const { sdl().SDL_DestroyTexture(t); }

SdlWindowHost::SdlWindowHost(const std::shared_ptr<Window>& window, double scale)
    : window_(window), scale_(scale), touches_(std::make_unique<TouchSimulator>(window)) {}

SdlWindowHost::~SdlWindowHost() {
  // Takes back what open() switched on at its end.
  KeyboardView::setDrawn(false);
  // Released in the reverse order of making: the texture belongs to the renderer and the renderer
  // to the window, and destroying an owner first would leave a dead handle to destroy.
  texture_.reset();
  renderer_.reset();
  sdlWindow_.reset();
  // The video subsystem stays up until the process ends: quitting it unloads
  // the driver's libraries, whose own allocations would then read as leaks,
  // and a later host starts faster.
}

// Picks the largest step of 0.25 at which the picture and its frame fit. For 390 by 844 points on
// a usable 1920 by 1040 with largest 2, the height allows 992 / 844 = 1.17 and the width 1904 /
// 390 = 4.88, so the result is 1.
double SdlWindowHost::scaleToFit(Size points, Size usable, double largest) {
  // Title bar and borders the window manager adds around the picture.
  constexpr double kFrameHeight = 48;
  constexpr double kFrameWidth = 16;
  constexpr double kStep = 0.25;
  constexpr double kSmallest = 0.5;
  // An empty size says nothing about fitting and would divide by zero below.
  if (points.width <= 0 || points.height <= 0 || usable.width <= 0 || usable.height <= 0) return largest;
  const double fits = std::min((usable.height - kFrameHeight) / points.height, (usable.width - kFrameWidth) / points.width);
  const double stepped = std::floor(std::min(fits, largest) / kStep) * kStep;
  // Does not go under 0.5, even if the window is then taller than the screen, unless the caller's
  // largest is smaller still: with largest 0.4 the step is 0.25 and the result 0.4.
  return std::max(stepped, std::min(kSmallest, largest));
}

// Falls back to `largest` whenever the screen cannot be measured. The video subsystem it starts is
// left running, and open() then finds it ready.
double SdlWindowHost::fittingScale(Size points, double largest) {
  if (!SdlVideo::get().ok()) return largest;
  if (sdl().SDL_WasInit(SDL_INIT_VIDEO) == 0 && sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return largest;
  SDL_Rect usable{};
  // Asks for the first display, without the parts that the desktop keeps for its bars.
  if (sdl().SDL_GetDisplayUsableBounds(0, &usable) != 0) return largest;
  return scaleToFit(points, Size{static_cast<double>(usable.w), static_cast<double>(usable.h)}, largest);
}

rt::Result<std::unique_ptr<SdlWindowHost>> SdlWindowHost::open(const std::shared_ptr<Window>& window,
                                                               const std::string& title, double scale) {
  if (!window) return rt::Status::Error(kSdlDomain, 2, "no window to show");
  if (const auto& loaded = SdlVideo::get(); !loaded.ok()) return loaded.status();
  // The screen is drawn in memory and handed over as one texture: the
  // software renderer's window keeps SDL's plain framebuffer. Left to itself
  // SDL backs it with a GL texture where the driver has no accelerated
  // framebuffer of its own (the offscreen driver), which loads the EGL and GL
  // vendor libraries and their shader compiler for every window and unloads
  // them with it, leaving what they allocated unreachable.
  sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl().SDL_WasInit(SDL_INIT_VIDEO) == 0 && sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return sdlFailure("cannot start the video subsystem");
  }
  // From here on an early return destroys the host, which releases whatever has been made so far.
  std::unique_ptr<SdlWindowHost> host(new SdlWindowHost(window, scale));
  const Rect bounds = window->bounds();
  // Rounded to whole pixels, 390 points at 1.25 being 488. The texture gets the same size, and
  // present() holds each picture to it.
  const int width = static_cast<int>(std::lround(bounds.size.width * scale));
  const int height = static_cast<int>(std::lround(bounds.size.height * scale));
  host->sdlWindow_.reset(sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_SHOWN));
  if (!host->sdlWindow_) return sdlFailure("cannot open a window");
  host->renderer_.reset(sdl().SDL_CreateRenderer(host->sdlWindow_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!host->renderer_) return sdlFailure("cannot draw into the window");
  // The format matches the 32-bit pixels that present() uploads; streaming suits a texture that is
  // rewritten for each frame.
  host->texture_.reset(sdl().SDL_CreateTexture(host->renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!host->texture_) return sdlFailure("cannot make the screen texture");
  sdl().SDL_SetTextureBlendMode(host->texture_.get(), SDL_BLENDMODE_BLEND);
  // Has SDL send typed characters as SDL_TEXTINPUT, which handle() passes to the focused input.
  sdl().SDL_StartTextInput();
  // A person at the window has no phone keyboard: the band shows one.
  KeyboardView::setDrawn(true);
  return host;
}

bool SdlWindowHost::openOnDesktop(const std::string& url) {
  if (!SdlVideo::get().ok()) return false;
  const char* driver = sdl().SDL_GetCurrentVideoDriver();
  // No driver means that video was not started; the other two draw to no desktop, so there is
  // nowhere to show a browser.
  if (!driver || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") return false;
  return sdl().SDL_OpenURL(url.c_str()) == 0;
}

void SdlWindowHost::setTitle(const std::string& title) { sdl().SDL_SetWindowTitle(sdlWindow_.get(), title.c_str()); }

std::string SdlWindowHost::title() const {
  const char* shown = sdl().SDL_GetWindowTitle(sdlWindow_.get());
  return shown ? shown : "";
}

// Empties the queue even when a quit is in it. A Window that has gone is noticed here just when an
// event arrives; otherwise present() reports it.
bool SdlWindowHost::pumpEvents() {
  SDL_Event event;
  while (sdl().SDL_PollEvent(&event)) handle(event);
  return !closed_;
}

void SdlWindowHost::handle(const SDL_Event& event) {
  auto window = window_.lock();
  if (!window) {
    closed_ = true;
    return;
  }
  // From window pixels to points: at scale 1.5, pixel 300 is point 200.
  const auto at = [&](int x, int y) { return Point{x / scale_, y / scale_}; };
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // One finger at most: other buttons and a second press while the finger is down are ignored.
      if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
        touches_->touchDown(at(event.button.x, event.button.y));
        fingerDown_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (fingerDown_) touches_->moveTo(at(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
        // Ends the touch where the button was let go, even if no motion event came for that spot.
        touches_->moveTo(at(event.button.x, event.button.y));
        touches_->touchesUp();
        fingerDown_ = false;
      }
      break;
    case SDL_TEXTINPUT:
      if (auto* input = focusedKeyboardInput()) input->typeText(event.text.text);
      break;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
          if (auto* input = focusedKeyboardInput()) input->deleteBackward();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // A text field handles Return itself, so it is tried first; other inputs take it as a
          // line break.
          if (auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder())) {
            field->tapReturn();
          } else if (auto* input = focusedKeyboardInput()) {
            input->typeText("\n");
          }
          break;
        case SDLK_ESCAPE:
          ScreenScript(window).execute("back");
          break;
        default:
          break;
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        // Losing focus and being minimized can both come for one action, so the callback has to
        // bear the same value twice in a row.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (onActiveChanged) onActiveChanged(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (onActiveChanged) onActiveChanged(true);
          break;
        default:
          break;
      }
      break;
    default:
      // Returns past the line below, so events of no interest cause no redraw.
      return;
  }
  dirty_ = true;
}

rt::Status SdlWindowHost::present() {
  auto window = window_.lock();
  if (!window) return rt::Status::Error(kSdlDomain, 3, "the window is gone");
  auto picture = ScreenRenderer::render(*window, scale_);
  if (!picture.ok()) return picture.status();
  const auto& image = *picture.value();
  int width = 0, height = 0;
  sdl().SDL_QueryTexture(texture_.get(), nullptr, nullptr, &width, &height);
  // The texture keeps its size from open(). A window with other bounds is refused here, which also
  // ends run().
  if (image.pixelWidth() != width || image.pixelHeight() != height) {
    return rt::Status::Error(kSdlDomain, 4, "the screen changed size");
  }
  // The last argument is the length of a row in bytes: four per pixel, without padding.
  if (sdl().SDL_UpdateTexture(texture_.get(), nullptr, image.argb32().data(), width * 4) != 0) {
    return sdlFailure("cannot update the screen texture");
  }
  // The texture is blended, so pixels that are not opaque show this white behind them.
  sdl().SDL_SetRenderDrawColor(renderer_.get(), 255, 255, 255, 255);
  sdl().SDL_RenderClear(renderer_.get());
  sdl().SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  sdl().SDL_RenderPresent(renderer_.get());
  // Reached on success alone; after a failure the screen still counts as not shown.
  dirty_ = false;
  return rt::Status::OK();
}

void SdlWindowHost::run() {
  using Clock = std::chrono::steady_clock;
  constexpr auto kFrame = std::chrono::milliseconds(33);
  constexpr auto kIdleRefresh = std::chrono::milliseconds(500);
  auto& loop = rt::RunLoop::main();
  // Set back by one idle period, so the first pass presents at once, whether or not anything is
  // dirty.
  auto lastPresent = Clock::now() - kIdleRefresh;
  while (pumpEvents()) {
    // Main-queue work for up to one frame; anything that ran may have changed the screen.
    const auto frameEnd = Clock::now() + kFrame;
    while (Clock::now() < frameEnd) {
      if (loop.drain() > 0) dirty_ = true;
      // Waits at most 5 ms between drains. The null argument leaves the event in the queue, and
      // the early exit lets pumpEvents() handle it without sitting out the frame.
      if (sdl().SDL_WaitEventTimeout(nullptr, 5) == 1) break;
    }
    const auto now = Clock::now();
    // A changed screen is drawn at most once in 33 ms, about 30 times a second. An unchanged one
    // is drawn every 500 ms, which picks up changes that came neither from an event nor from the
    // queue.
    if ((dirty_ && now - lastPresent >= kFrame) || now - lastPresent >= kIdleRefresh) {
      if (auto shown = present(); !shown.ok()) break;
      lastPresent = now;
    }
  }
}

// Reads what the renderer holds, packed at four bytes per pixel. On failure the result is empty,
// though width and height still carry the output size.
std::vector<std::uint32_t> SdlWindowHost::readBack(int& width, int& height) const {
  sdl().SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (sdl().SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
    pixels.clear();
  }
  return pixels;
}

}  // namespace ui
