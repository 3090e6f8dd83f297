#pragma once

// Navigator: moves the crawled client between its screens as a person would
// get there again, and waits for it to settle after each move: back to a
// tab's first screen with nothing over it, along a route of elements from a
// tab (each found again by its key and text), or back to a screen by popping
// and dismissing what covers it, replaying its route when that fails.
//
// Settling runs the main queue until it is quiet with no HTTP request in
// flight and no picture on its way to a view (PendingPictures: read and
// scaled off the main thread), so that what a screen shows does not depend on
// how fast its pictures arrive, and a web page shown has loaded (within a
// bound); then it advances the manual clock a step so that delayed work comes
// due, and waits for the chat store's writes; the glimpse callback looks at
// the window in between, before short-lived notes fade.
//
// Owned by the Crawler; main thread only.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/crawler/ScreenElements.h"

namespace ui {
class TabBarController;
class ViewController;
class Window;
}  // namespace ui

namespace crawl {

// One element done on the way to a screen, and the button of the modal it
// showed that was answered after it.
struct Step {
  std::string key;
  std::string label;
  std::optional<std::size_t> answer;
};

// The way to a screen: its tab, then the steps from the tab's first screen.
struct Route {
  int tab = 0;
  std::vector<Step> steps;
};

// The tab bar controller in the window's chain, or null.
std::shared_ptr<ui::TabBarController> tabsOf(const std::shared_ptr<ui::Window>& window);

class Navigator {
 public:
  // A main queue busy this long after an action is a hang.
  static constexpr std::chrono::seconds kHangBound{10};

  // `tabs` are the tab titles in order (one empty title: the screen shown at
  // launch of a client signed out); `typed` is what a replayed step types on
  // the screens it names.
  Navigator(std::shared_ptr<ui::Window> window, std::vector<std::string> tabs, TypedTexts typed,
            std::function<void()> glimpse);

  // Remembers the screen on top now as the one shown at launch.
  void rememberLaunchScreen();

  // Runs the main queue until it is quiet and no request is in flight, with
  // the clock advanced meanwhile; false when that did not happen in time.
  bool settle(std::chrono::milliseconds quietFor = std::chrono::milliseconds(20));
  // Back to the tab's first screen with nothing over it.
  void resetToTab(int tab);
  // Replays the route from its tab; the screen it ends on, or nullptr.
  std::shared_ptr<ui::ViewController> replay(const Route& route);
  // Brings `screen` back on top (pop, dismiss, or replay); the screen then
  // shown for the route, or nullptr.
  std::shared_ptr<ui::ViewController> returnTo(const std::shared_ptr<ui::ViewController>& screen, const Route& route);

 private:
  std::shared_ptr<ui::Window> window_;
  std::vector<std::string> tabs_;
  TypedTexts typed_;
  std::function<void()> glimpse_;
  std::weak_ptr<ui::ViewController> launchScreen_;  // the top screen when the crawl began
};

}  // namespace crawl
