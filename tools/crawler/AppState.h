#pragma once

// What the crawler reads of the running client and the world around it, to
// tell what an action did: the visible chain of screens (through presented
// screens, the selected tab and navigation stacks), the alert, sheet or edit
// menu on top, the requests the stand-in received (HTTP paths, IM frames
// other than keep-alives), the files of the phone's stores and what the
// window shows. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
class Window;
}  // namespace ui

namespace crawl {

// The stand-in's records, as the crawler's owner reads them.
struct WorldProbe {
  std::function<std::size_t()> httpCount;
  // "GET /path" of the HTTP requests from the n-th on.
  std::function<std::vector<std::string>(std::size_t from)> httpCallsFrom;
  std::function<std::uint64_t()> imFrames;
  std::filesystem::path home;  // the phone's application home
};

struct AppState {
  std::vector<std::shared_ptr<ui::ViewController>> chain;  // root first; the last is the screen shown
  // Every screen of the navigation stacks along the chain: those a "back" returns to.
  std::vector<std::shared_ptr<ui::ViewController>> stacked;
  std::string modal;                                       // the alert, sheet or menu on top, or empty
  int tab = -1;                                            // the selected tab
  std::size_t http = 0;
  std::uint64_t im = 0;
  std::uint64_t stores = 0;  // a stamp of the stores' files (sizes and times)
  std::string shown;         // the window's view tree as text

  std::shared_ptr<ui::ViewController> screen() const { return chain.empty() ? nullptr : chain.back(); }
};

AppState readAppState(const std::shared_ptr<ui::Window>& window, const WorldProbe& probe);

// The visible chain of screens only (cheap).
std::vector<std::shared_ptr<ui::ViewController>> visibleChain(const std::shared_ptr<ui::Window>& window);

// "Class" or "Class "title"" (the screen's title, else its bar's): how the
// atlas names a screen.
std::string screenName(ui::ViewController& screen);

// The alert, sheet or edit menu on top: its description and its buttons
// (titles), or nothing.
struct ModalView {
  enum class Kind { None, Alert, Sheet, Menu } kind = Kind::None;
  std::string title;
  std::vector<std::string> buttons;
};
ModalView topModal();
// Answers the modal on top with its button `index`; false when there is none.
bool answerModal(std::size_t index);
// Closes every alert, sheet and menu without answering them.
void closeModals();

}  // namespace crawl
