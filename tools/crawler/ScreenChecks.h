#pragma once

// What a person must never see on a screen: a placeholder picture (a named
// image the bundle lacks) and text cut by its frame (a label whose text needs
// more room than its frame gives, so it ends in "…" or loses lines), and a
// control that sticks out of the window's sides (outside a list that scrolls
// sideways). Only
// views a person sees are checked: not hidden, not transparent, inside the
// window. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace crawl {

struct ScreenFlaw {
  std::string control;  // how the table names it: picture "x.png", text "..."
  std::string why;
};

std::vector<ScreenFlaw> screenFlaws(const std::shared_ptr<ui::Window>& window);

}  // namespace crawl
