/*
 * Takes a snapshot of the client that can be compared with a later one, and answers or closes what
 * lies on top of it. readAppState() gathers the controller chain, the modal's text, the probe's
 * counters, a stamp of the stored files and a text of the view tree. Two snapshots are compared
 * part by part, so a part has to come out the same when nothing changed. topModal(), answerModal()
 * and closeModals() look in one order: alert, sheet, then menu.
 */
#include "tools/crawler/AppState.h"

#include <fmt/format.h>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/Window.h"

namespace crawl {

namespace {

// The request log's files change with every request; they are no store.
bool isStoreFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return !name.ends_with("_Log.txt");
}

// A few pixels on a grid, mixed: another picture of the same size (the other
// camera's scene, a replaced photo) reads as a change of what is shown.
std::uint64_t pixelsSample(const ui::Image& image) {
  constexpr int kGrid = 8;
  std::uint64_t mixed = 1469598103934665603ull;
  const int width = image.pixelWidth();
  const int height = image.pixelHeight();
  // A picture without pixels, or with a buffer shorter than its size asks for, samples as 0 and is
  // never read.
  if (width <= 0 || height <= 0 || image.argb32().size() < static_cast<std::size_t>(width) * height) return 0;
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      // Spreads the samples from edge to edge: at width 320, column 0 reads x 0, column 3 reads 3
      // * 319 / 7 = 136 and column 7 reads 319. A picture one pixel wide reads x 0 each time.
      const ui::Rgba pixel = image.pixelAt(column * (width - 1) / (kGrid - 1), row * (height - 1) / (kGrid - 1));
      for (std::uint8_t channel : {pixel.r, pixel.g, pixel.b, pixel.a}) {
        mixed ^= channel;
        mixed *= 1099511628211ull;
      }
    }
  }
  return mixed;
}

// What a person sees of a view tree: classes, places, texts, control states
// and pictures, one line per visible view.
void describeShown(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& root, std::string& out) {
  // Returning here leaves out the whole subtree, since children of a hidden or transparent view
  // are not seen either.
  if (view->isHidden() || view->alpha() <= 0.01) return;
  // Places are in the root's coordinates, so moving or scrolling a parent changes the lines of its
  // children too.
  const ui::Rect frame = view->convertRectToView(view->bounds(), root);
  out += fmt::format("{} {:g},{:g},{:g},{:g} {}", view->className(), frame.origin.x, frame.origin.y, frame.size.width,
                     frame.size.height, ui::visibleTextOf(*view));
  auto imageText = [](const std::shared_ptr<ui::Image>& image) {
    return image ? fmt::format(" [{} {:g}x{:g} {:x}]", image->placeholderName(), image->size().width,
                               image->size().height, pixelsSample(*image))
                 : std::string();
  };
  // The casts are independent tests, not alternatives: a view that matches several adds the part
  // of each to its line.
  if (const auto* control = dynamic_cast<const ui::Control*>(view.get())) {
    out += fmt::format(" s{}{}{}", control->isSelected(), control->isHighlighted(), control->isEnabled());
  }
  if (const auto* toggle = dynamic_cast<const ui::Switch*>(view.get())) out += toggle->isOn() ? " on" : " off";
  if (const auto* dots = dynamic_cast<const ui::PageControl*>(view.get()))
    out += fmt::format(" page {}", dots->displayedPage());
  if (const auto* button = dynamic_cast<const ui::Button*>(view.get())) {
    out += imageText(button->currentImage()) + imageText(button->currentBackgroundImage());
  }
  if (const auto* image = dynamic_cast<const ui::ImageView*>(view.get())) out += imageText(image->image());
  out += '\n';
  for (const auto& child : view->subviews()) describeShown(child, root, out);
}

std::uint64_t storesStamp(const std::filesystem::path& home) {
  std::uint64_t stamp = 1469598103934665603ull;
  auto mix = [&stamp](std::uint64_t value) {
    stamp ^= value;
    stamp *= 1099511628211ull;
  };
  for (const char* folder : {"Documents", "Library"}) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(home / folder, error), end;
    // A folder that cannot be opened sets the error and is skipped. Inside the loop the increment
    // overwrites whatever error a file's own queries left, so a file that vanishes during the walk
    // does not end it.
    for (; !error && it != end; it.increment(error)) {
      if (!it->is_regular_file(error) || !isStoreFile(it->path())) continue;
      // The path is mixed in as well, so a renamed file changes the stamp even when its size and
      // time stay the same.
      mix(std::hash<std::string>()(it->path().string()));
      mix(static_cast<std::uint64_t>(it->file_size(error)));
      mix(static_cast<std::uint64_t>(it->last_write_time(error).time_since_epoch().count()));
    }
  }
  return stamp;
}

}  // namespace

std::vector<std::shared_ptr<ui::ViewController>> visibleChain(const std::shared_ptr<ui::Window>& window) {
  std::vector<std::shared_ptr<ui::ViewController>> chain;
  auto controller = window ? window->rootViewController() : nullptr;
  // The bound ends the walk if controllers ever lead back to one another.
  while (controller && chain.size() < 64) {
    chain.push_back(controller);
    // A presented controller is followed first, because it covers the tabs or the stack of the one
    // presenting it.
    if (auto presented = controller->presentedViewController()) {
      controller = presented;
    } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) {
      controller = tabs->selectedViewController();
    } else if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
      controller = navigation->topViewController();
    } else {
      break;
    }
  }
  return chain;
}

std::string screenName(ui::ViewController& screen) {
  std::string title = screen.title();
  if (title.empty()) title = screen.navigationItem()->title();
  if (title.empty()) return screen.className();
  return fmt::format("{} \"{}\"", screen.className(), title);
}

ModalView topModal() {
  ModalView modal;
  if (auto alert = ui::AlertView::topVisibleAlert()) {
    modal.kind = ModalView::Kind::Alert;
    modal.title = alert->title().empty() ? alert->message() : alert->title();
    modal.buttons = alert->buttonTitles();
  } else if (auto sheet = ui::ActionSheet::topVisibleSheet()) {
    modal.kind = ModalView::Kind::Sheet;
    modal.title = sheet->title();
    modal.buttons = sheet->buttonTitles();
  } else if (auto& menu = ui::MenuController::sharedMenuController(); menu.isMenuVisible()) {
    modal.kind = ModalView::Kind::Menu;
    for (const auto& action : menu.visibleActions()) modal.buttons.push_back(menu.titleForAction(action));
  }
  return modal;
}

// The index refers to topModal().buttons, so both functions must look for alert, sheet and menu in
// the same order.
bool answerModal(std::size_t index) {
  const long at = static_cast<long>(index);
  if (auto alert = ui::AlertView::topVisibleAlert()) return alert->tapButtonAtIndex(at);
  if (auto sheet = ui::ActionSheet::topVisibleSheet()) return sheet->tapButtonAtIndex(at);
  auto& menu = ui::MenuController::sharedMenuController();
  if (menu.isMenuVisible() && index < menu.visibleActions().size())
    return menu.tapMenuItem(menu.visibleActions()[index]);
  return false;
}

void closeModals() {
  // Closing one modal may reveal or raise another, hence the loop; the bound stops it when they
  // keep coming.
  for (int bound = 0; bound < 16; ++bound) {
    if (auto alert = ui::AlertView::topVisibleAlert()) {
      alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    } else if (auto sheet = ui::ActionSheet::topVisibleSheet()) {
      // A sheet with no cancel button (a negative index) gets its button 0 tapped. A refused tap
      // ends the loop, as trying again would meet the same sheet.
      if (!sheet->tapButtonAtIndex(sheet->cancelButtonIndex() >= 0 ? sheet->cancelButtonIndex() : 0)) break;
    } else {
      break;
    }
  }
  auto& menu = ui::MenuController::sharedMenuController();
  if (menu.isMenuVisible()) menu.setMenuVisible(false);
}

AppState readAppState(const std::shared_ptr<ui::Window>& window, const WorldProbe& probe) {
  AppState state;
  state.chain = visibleChain(window);
  for (const auto& controller : state.chain) {
    // Duplicates are fine, since this list is only searched for membership: a stack of A with B on
    // top gives the navigation controller, A, B, and B again from the chain.
    state.stacked.push_back(controller);
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
      for (const auto& below : navigation->viewControllers()) state.stacked.push_back(below);
    }
  }
  for (const auto& controller : state.chain) {
    // With nested tab controllers the innermost one's index stays; with none the tab remains -1.
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(controller)) state.tab = tabs->selectedIndex();
  }
  const ModalView modal = topModal();
  if (modal.kind != ModalView::Kind::None) {
    // Indexed by ModalView::Kind, so the order must follow the enum; the empty first entry stands
    // for None, which the test above keeps out.
    const char* kinds[] = {"", "alert", "sheet", "menu"};
    std::string buttons;
    // An alert "Delete?" with two buttons reads: alert "Delete?" [Cancel | OK].
    for (const auto& title : modal.buttons) buttons += (buttons.empty() ? "" : " | ") + title;
    state.modal = fmt::format("{} \"{}\" [{}]", kinds[static_cast<int>(modal.kind)], modal.title, buttons);
  }
  // A probe function that is not set leaves its count at 0 in every snapshot, which compares as no
  // change.
  if (probe.httpCount) state.http = probe.httpCount();
  if (probe.imFrames) state.im = probe.imFrames();
  if (!probe.home.empty()) state.stores = storesStamp(probe.home);
  if (window) describeShown(window, window, state.shown);
  return state;
}

}  // namespace crawl
