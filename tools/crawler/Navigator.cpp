/*
 * Moves the window between screens and waits for the work a move starts. resetToTab() clears
 * everything down to a tab's first screen; replay() starts from there and redoes a route's steps;
 * returnTo() pops and dismisses first, and turns to replay() only when that does not bring the
 * screen up. What is on top is read anew after settle(), because the work it runs can change it. A
 * reset to an empty tab title relies on an earlier rememberLaunchScreen().
 */
#include "tools/crawler/Navigator.h"

#include <algorithm>
#include <thread>

#include "chat/store/SVCHChatDbOperation.h"
#include "common/photo/PendingPictures.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/graphics/ImageResources.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebView.h"
#include "tools/crawler/AppState.h"
#include "tools/crawler/ScreenElements.h"

namespace crawl {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Whether a web view in the window is loading its page.
bool webPageLoading(const std::shared_ptr<ui::View>& view) {
  if (!view || view->isHidden()) return false;
  if (auto* web = dynamic_cast<ui::WebView*>(view.get()); web && (web->isLoading() || web->hasLoadAsked())) return true;
  for (const auto& child : view->subviews()) {
    if (webPageLoading(child)) return true;
  }
  return false;
}


bool insideTabBar(std::shared_ptr<ui::View> view) {
  for (; view; view = view->superview()) {
    if (dynamic_cast<ui::TabBar*>(view.get()) || view->className() == "WTabbar") return true;
  }
  return false;
}

// The visible view of the tab bar that shows `title`.
std::shared_ptr<ui::View> tabTitleView(const std::shared_ptr<ui::View>& view, const std::string& title) {
  if (view->isHidden() || view->alpha() <= 0.01) return nullptr;
  // Last subview first, and children before their parent: of several views with the same text, the
  // frontmost and innermost is the one tapped.
  for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it) {
    if (auto found = tabTitleView(*it, title)) return found;
  }
  return ui::visibleTextOf(*view) == title && insideTabBar(view) ? view : nullptr;
}


// Delayed work of an action (a note that fades, the wait for a second tap)
// comes due within this much clock time.
constexpr double kClockStepSeconds = 1.5;
// How long a settle waits, at most, for a web page shown to finish loading,
// so that its links are there to tap; a slower page is judged as it stands.
constexpr auto kPageLoadBound = 5s;

bool inChain(const std::vector<std::shared_ptr<ui::ViewController>>& chain,
              const std::shared_ptr<ui::ViewController>& controller) {
  return std::find(chain.begin(), chain.end(), controller) != chain.end();
}

}  // namespace

std::shared_ptr<ui::TabBarController> tabsOf(const std::shared_ptr<ui::Window>& window) {
  for (const auto& controller : visibleChain(window)) {
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) return tabs;
  }
  return nullptr;
}


Navigator::Navigator(std::shared_ptr<ui::Window> window, std::vector<std::string> tabs, TypedTexts typed,
                     std::function<void()> glimpse)
    : window_(std::move(window)), tabs_(std::move(tabs)), typed_(std::move(typed)), glimpse_(std::move(glimpse)) {}

// Held weakly, so the crawl does not keep the screen alive; once it is freed, a signed-out reset
// pops nothing. An empty chain leaves the earlier screen remembered.
void Navigator::rememberLaunchScreen() {
  if (const auto chain = visibleChain(window_); !chain.empty()) launchScreen_ = chain.back();
}

// Two quiet waits with one clock step between them: the first lets the action finish, the second
// the delayed work that the step made due. Both share one deadline: if the first takes 4 of the 10
// seconds, the second has at most 6.
bool Navigator::settle(std::chrono::milliseconds quietFor) {
  auto& loop = rt::RunLoop::main();
  const auto began = SteadyClock::now();
  const auto deadline = began + kHangBound;
  auto quiet = [&] {
    auto quietSince = SteadyClock::now();
    for (;;) {
      const auto now = SteadyClock::now();
      // drain() stands first in the condition so that the queue is run on every pass, even while
      // requests or pictures are pending.
      if (loop.drain() > 0 || net::HttpRequest::inFlightCount() > 0 || PendingPictures::count() > 0 ||
          ui::ImageResources::shared().backgroundCount() > 0) {
        quietSince = now;
      } else if (now - began < kPageLoadBound && webPageLoading(window_)) {
        // Counted from `began`, so the second wait gets no fresh 5 seconds. A page that never
        // finishes stops holding the wait halfway to the deadline and is not taken for a hang.
        quietSince = now;
      } else if (now - quietSince >= quietFor) {
        return true;
      }
      if (now >= deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
  };
  bool settled = quiet();
  if (glimpse_) glimpse_();
  // After a failed first wait the clock stays put, so no further delayed work comes due on a queue
  // still busy.
  if (settled && rt::Clock::shared().isManual()) rt::Clock::shared().advance(rt::seconds(kClockStepSeconds));
  // What the chat store was handed is written before the stores are compared.
  (void)SVCHChatDbOperation::sharedOperation()->waitUntilIdle(2000ms);
  // quiet() comes first so that the second wait runs even when the first failed; true needs both.
  return quiet() && settled;
}

void Navigator::resetToTab(int tab) {
  closeModals();
  if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
  // One presentation is dismissed per pass and the chain read again, since a dismissal changes it.
  // The limit of 8 ends the loop when something is presented anew each time.
  for (int bound = 0; bound < 8; ++bound) {
    bool dismissed = false;
    for (const auto& controller : visibleChain(window_)) {
      if (controller->presentedViewController()) {
        controller->dismissViewControllerAnimated(false);
        dismissed = true;
        break;
      }
    }
    if (!dismissed) break;
    settle();
  }
  // Views a screen laid over the window (pop-ups, browsers) go with it.
  if (auto root = window_->rootViewController()) {
    const auto rootView = root->view();
    // A copy, because removing a view changes the window's own list during the loop.
    const auto subviews = window_->subviews();
    for (const auto& view : subviews) {
      if (view != rootView) view->removeFromSuperview();
    }
  }
  if (auto tabs = tabsOf(window_)) {
    // Two levels of stacks: first the one that holds the tab bar controller, then the one inside
    // each tab, so that no tab keeps a pushed screen.
    if (auto outer = tabs->navigationController()) outer->popToViewController(tabs, false);
    for (const auto& controller : tabs->viewControllers()) {
      if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller))
        navigation->popToRootViewControllerAnimated(false);
    }
  }
  settle();
  const std::string& title = tabs_.at(static_cast<std::size_t>(tab));
  if (title.empty()) {
    // Signed out: back to the screen shown at launch.
    if (auto launch = launchScreen_.lock()) {
      if (auto navigation = launch->navigationController(); navigation && navigation->topViewController() != launch)
        navigation->popToViewController(launch, false);
    }
    settle();
    return;
  }
  if (auto item = tabTitleView(window_, title)) {
    ui::TouchSimulator(window_).tap(ui::TouchSimulator::centerOf(item));
  } else if (auto tabs = tabsOf(window_)) {
    // Reached only when no visible view shows the title. The titles must be in the order of the
    // tab controllers, as `tab` indexes both.
    tabs->setSelectedIndex(tab);
  }
  settle();
}

std::shared_ptr<ui::ViewController> Navigator::replay(const Route& route) {
  resetToTab(route.tab);
  for (const auto& step : route.steps) {
    const auto elements = screenElements(window_);
    // By place and text; then by text alone, so that a row that moved (a
    // conversation that got a message goes to the top) is followed; then by
    // place alone (a row whose text changed: a badge, a preview).
    auto found = std::find_if(elements.begin(), elements.end(), [&](const Element& element) {
      return element.key == step.key && element.label == step.label;
    });
    if (found == elements.end()) {
      found = std::find_if(elements.begin(), elements.end(), [&](const Element& element) {
        // Only a tap on something in a row is followed by text alone; the same words outside a row
        // could belong to another control.
        return element.label == step.label && element.gesture == Gesture::Tap && !element.row.empty();
      });
    }
    if (found == elements.end()) {
      found = std::find_if(elements.begin(), elements.end(),
                           [&](const Element& element) { return element.key == step.key; });
    }
    if (found == elements.end()) return nullptr;
    performElement(window_, *found, typed_);
    settle();
    if (step.answer) {
      if (!crawl::answerModal(*step.answer)) return nullptr;
      settle();
    }
  }
  (void)rt::takeMissedClassNames();
  const auto chain = visibleChain(window_);
  return chain.empty() ? nullptr : chain.back();
}

std::shared_ptr<ui::ViewController> Navigator::returnTo(const std::shared_ptr<ui::ViewController>& screen,
                                                      const Route& route) {
  closeModals();
  if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
  auto top = [this] {
    const auto chain = visibleChain(window_);
    return chain.empty() ? nullptr : chain.back();
  };
  // An attempt dismisses at most one presentation and pops at most once, so two attempts deal with
  // two layers; deeper piles are left to replay().
  for (int attempt = 0; attempt < 2 && top() != screen; ++attempt) {
    for (const auto& controller : visibleChain(window_)) {
      if (controller->presentedViewController()) {
        controller->dismissViewControllerAnimated(false);
        settle();
        break;
      }
    }
    if (auto navigation = screen->navigationController()) {
      // Only a screen that is itself in the stack can be popped to; otherwise replay() has to
      // reach it.
      if (inChain(navigation->viewControllers(), screen) && navigation->topViewController() != screen) {
        navigation->popToViewController(screen, false);
        settle();
      }
    }
  }
  if (top() == screen) return screen;
  auto again = replay(route);
  // A replay may build a new object for the same screen, so names are compared, not pointers.
  // Callers must go on with the returned screen, not the one they passed.
  if (!again || screenName(*again) != screenName(*screen)) return nullptr;
  return again;
}

}  // namespace crawl
