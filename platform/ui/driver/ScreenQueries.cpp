/*
 * Answers questions about what a window shows, by walking its view tree and asking the modal
 * classes for what is up. The searches by text or type go through findOnTop, which skips hidden
 * views and tries the frontmost first; shownTexts uses the same walk to gather texts.
 * visibleNavigation follows controllers instead of views, and modalViewsText reads alerts, sheets
 * and the edit menu from their own classes. Nothing here changes the screen or keeps state between
 * calls.
 */
#include "platform/ui/driver/ScreenQueries.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Window.h"

namespace ui {

// Goes through the subviews from last to first and tests the view itself after them, so a label
// inside a button is found before the button. A view that is hidden or has no alpha takes its
// whole subtree out of the search.
std::shared_ptr<View> findOnTop(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& matches) {
  if (view->isHidden() || view->alpha() <= 0) return nullptr;
  for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it) {
    if (auto found = findOnTop(*it, matches)) return found;
  }
  return matches(*view) ? view : nullptr;
}

// A presented controller is looked at before tabs and stacks because it covers them. The loop goes
// on after a navigation controller is found, so a stack nested deeper replaces the outer one.
std::shared_ptr<NavigationController> visibleNavigation(std::shared_ptr<ViewController> controller) {
  std::shared_ptr<NavigationController> found;
  while (controller) {
    if (auto presented = controller->presentedViewController()) {
      controller = presented;
      continue;
    }
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller)) {
      controller = tabs->selectedViewController();
      continue;
    }
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
      found = navigation;
      controller = navigation->topViewController();
      continue;
    }
    break;
  }
  return found;
}

std::string shownTexts(const std::shared_ptr<Window>& window) {
  constexpr std::size_t kMostTexts = 24;
  std::vector<std::string> texts;
  // The callback returns false for every view, which makes findOnTop visit the whole visible tree.
  // Past 24 texts the walk goes on but adds nothing.
  findOnTop(window, [&](const View& v) {
    if (auto text = visibleTextOf(v); !text.empty() && texts.size() < kMostTexts) texts.push_back(std::move(text));
    return false;
  });
  std::string joined;
  for (const auto& text : texts) joined += fmt::format("{}\"{}\"", joined.empty() ? "" : ", ", text);
  return joined;
}

bool textShown(const std::shared_ptr<Window>& window, const std::string& text) {
  // The whole text must be equal; "Save" does not match "Save all".
  if (findOnTop(window, [&](const View& v) { return visibleTextOf(v) == text; })) return true;
  for (const auto& alert : AlertView::visibleAlerts()) {
    if (alert->title() == text || alert->message() == text) return true;
  }
  return false;
}

// The static cast holds because the search accepts nothing but a TabBar; with no match the null
// pointer passes through it.
std::shared_ptr<TabBar> visibleTabBar(const std::shared_ptr<Window>& window) {
  return std::static_pointer_cast<TabBar>(
      findOnTop(window, [](const View& v) { return dynamic_cast<const TabBar*>(&v) != nullptr; }));
}

// The index counts from 0 and must be below the number of items, as it is not checked here.
std::string tabTitle(const TabBar& bar, std::size_t index) {
  const auto& item = bar.items()[index];
  if (!item->title().empty()) return item->title();
  auto tabs = std::dynamic_pointer_cast<TabBarController>(bar.delegate());
  if (!tabs || index >= tabs->viewControllers().size()) return {};
  auto screen = tabs->viewControllers()[index];
  if (!screen->title().empty()) return screen->title();
  if (auto navigation = std::dynamic_pointer_cast<NavigationController>(screen);
      navigation && !navigation->viewControllers().empty())
    return navigation->viewControllers().front()->title();
  return {};
}

// Buttons are numbered from 0, the same numbers the script's "button" command takes.
std::string modalViewsText() {
  std::string text;
  for (const auto& alert : AlertView::visibleAlerts()) {
    text += fmt::format("AlertView \"{}\" \"{}\"", alert->title(), alert->message());
    for (std::size_t i = 0; i < alert->buttonTitles().size(); ++i)
      text += fmt::format(" [{}] \"{}\"", i, alert->buttonTitles()[i]);
    text += '\n';
  }
  for (const auto& sheet : ActionSheet::visibleSheets()) {
    text += fmt::format("ActionSheet \"{}\"", sheet->title());
    for (std::size_t i = 0; i < sheet->buttonTitles().size(); ++i)
      text += fmt::format(" [{}] \"{}\"", i, sheet->buttonTitles()[i]);
    text += '\n';
  }
  if (const auto& menu = MenuController::sharedMenuController(); menu.isMenuVisible()) {
    text += "EditMenu";
    for (std::size_t i = 0; i < menu.visibleActions().size(); ++i)
      text += fmt::format(" [{}] \"{}\"", i, menu.titleForAction(menu.visibleActions()[i]));
    text += '\n';
  }
  return text;
}

}  // namespace ui
