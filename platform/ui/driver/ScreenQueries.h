#pragma once

// What the screen driver reads off a window, as a person would see it: the
// view on top that matches, the navigation stack and tab bar in view, the
// texts shown, and the lines the "tree" command adds for alerts, sheets and
// the edit menu. Plain functions over the view tree; main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class NavigationController;
class TabBar;
class View;
class ViewController;
class Window;

// The last visible view in drawing order that `matches`: the one on top.
std::shared_ptr<View> findOnTop(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& matches);

// The navigation stack a person sees: through presented screens and the
// selected tab, the innermost one.
std::shared_ptr<NavigationController> visibleNavigation(std::shared_ptr<ViewController> controller);

// The texts visible views show, top first, for a failed wait to say what the
// screen showed instead.
std::string shownTexts(const std::shared_ptr<Window>& window);

// Whether a visible view, alert or sheet shows the text.
bool textShown(const std::shared_ptr<Window>& window, const std::string& text);

std::shared_ptr<TabBar> visibleTabBar(const std::shared_ptr<Window>& window);

// The title a person reads for a tab: its item's, or, for an item left
// untitled (a tab bar whose own item views a screen covers with its own),
// the title of the screen the tab holds, a navigation stack's first screen.
std::string tabTitle(const TabBar& bar, std::size_t index);

// A line per visible alert, sheet and edit menu with its texts and numbered
// buttons.
std::string modalViewsText();

}  // namespace ui
