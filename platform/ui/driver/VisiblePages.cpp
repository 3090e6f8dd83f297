/*
 * Polls the view tree until the web pages in it have loaded, drawn and stayed that way for a short
 * while. Each round takes a fresh look at the views, decides, and only then drains the main queue
 * and sleeps, so views that appear, vanish or start loading again during the wait are taken into
 * account.
 */
#include "platform/ui/driver/VisiblePages.h"

#include <optional>
#include <thread>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebView.h"

namespace ui {

namespace {

// A frame can arrive a moment after its load finished: the wait ends once the
// pages have stayed finished this long.
constexpr auto kSettle = std::chrono::milliseconds(300);

struct PagesSeen {
  bool any = false;
  bool unfinished = false;
};

// Flags are only ever raised here, so one unfinished page outweighs finished ones and the caller
// needs a new PagesSeen per round.
void look(const View& view, PagesSeen& seen) {
  if (view.isHidden() || view.alpha() <= 0) return;
  if (auto* web = dynamic_cast<const WebView*>(&view); web && web->rendersPages()) {
    seen.any = true;
    if (web->hasLoadAsked() || web->isLoading() || !web->pageFrame()) seen.unfinished = true;
  }
  for (const auto& child : view.subviews()) look(*child, seen);
}

}  // namespace

bool waitForVisiblePages(const std::shared_ptr<Window>& window, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::optional<std::chrono::steady_clock::time_point> finishedSince;
  for (;;) {
    PagesSeen seen;
    if (window) look(*window, seen);
    const auto now = std::chrono::steady_clock::now();
    if (!seen.any) return true;
    if (seen.unfinished) {
      // A page that starts loading again restarts the settling time. Pages finished at 1000 ms and
      // undisturbed end the wait at the first look from 1300 ms on.
      finishedSince.reset();
    } else if (!finishedSince) {
      finishedSince = now;
    } else if (now - *finishedSince >= kSettle) {
      return true;
    }
    // At the deadline finished pages count even if they have not settled; a bound of 0 thus means
    // a single look.
    if (now >= deadline) return !seen.unfinished;
    rt::RunLoop::main().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace ui
