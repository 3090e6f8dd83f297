#include "tools/crawler/ScreenChecks.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tools/crawler/ScreenElements.h"

namespace crawl {

namespace {

// Measured sizes may round up by a fraction of a point.
constexpr double kSlack = 1;
constexpr double kUnbounded = 1e7;

class FlawWalk {
 public:
  explicit FlawWalk(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}

  std::vector<ScreenFlaw> run() {
    walk(window_);
    return std::move(flaws_);
  }

 private:
  void add(std::string control, std::string why) {
    if (seen_.insert(control).second) flaws_.push_back({std::move(control), std::move(why)});
  }

  void checkImage(const std::shared_ptr<ui::Image>& image, const ui::View& view) {
    if (image && image->isPlaceholder())
      add(fmt::format("picture \"{}\"", image->placeholderName()),
          fmt::format("{} shows the placeholder of the missing image \"{}\"", view.className(), image->placeholderName()));
  }

  void checkLabel(const ui::Label& label) {
    if (label.text().empty() || label.adjustsFontSizeToFitWidth()) return;
    const ui::Rect bounds = label.bounds();
    std::string why;
    if (label.numberOfLines() == 1) {
      const double needed = label.sizeThatFits({0, 0}).width;
      if (needed > bounds.size.width + kSlack)
        why = fmt::format("needs {:.0f} points of width, its frame gives {:.0f}", needed, bounds.size.width);
    } else {
      // A line always shows, as on the phone; lines beyond the frame are cut.
      // The unwrapped text is one line per paragraph.
      const auto paragraphs = 1 + std::count(label.text().begin(), label.text().end(), '\n');
      const double line = std::max(1.0, label.sizeThatFits({0, 0}).height / static_cast<double>(paragraphs));
      const double needed = label.sizeThatFits({bounds.size.width, kUnbounded}).height;
      const long neededLines = std::lround(needed / line);
      const long shownLines = std::max(1L, static_cast<long>(std::floor((bounds.size.height + kSlack) / line)));
      if (neededLines > shownLines)
        why = fmt::format("needs {} lines ({:.0f} points of height), its frame shows {}", neededLines, needed, shownLines);
    }
    if (!why.empty()) add(fmt::format("text \"{}\"", readableTextOf(label)), "the text is cut: it " + why);
  }

  // A control that sticks out of the window's sides cannot be read or
  // reached whole, unless the list it sits in scrolls sideways.
  void checkControlInWindow(const ui::View& control, const ui::Rect& frame) {
    const ui::Rect window = window_->bounds();
    if (frame.minX() >= window.minX() - kSlack && frame.maxX() <= window.maxX() + kSlack) return;
    std::string text;
    for (const ui::View* at = &control; at && text.empty(); at = at->superview().get()) {
      if (auto* scroll = dynamic_cast<const ui::ScrollView*>(at);
          scroll && scroll->contentSize().width > scroll->bounds().size.width + kSlack)
        return;
      text = readableTextOf(*at);
    }
    add(fmt::format("control {} \"{}\"", control.className(), text),
        fmt::format("the control is cut by the screen's edge: it spans x {:.0f} to {:.0f}, the window {:.0f} to {:.0f}",
                    frame.minX(), frame.maxX(), window.minX(), window.maxX()));
  }

  void walk(const std::shared_ptr<ui::View>& view) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    const ui::Rect frame = view->convertRectToView(view->bounds(), window_);
    if (!frame.intersects(window_->bounds())) return;
    if (dynamic_cast<ui::Control*>(view.get()) && view->isUserInteractionEnabled()) checkControlInWindow(*view, frame);
    if (auto* image = dynamic_cast<ui::ImageView*>(view.get())) checkImage(image->image(), *view);
    if (auto* button = dynamic_cast<ui::Button*>(view.get())) {
      checkImage(button->currentImage(), *view);
      checkImage(button->currentBackgroundImage(), *view);
    }
    if (auto* label = dynamic_cast<ui::Label*>(view.get())) checkLabel(*label);
    for (const auto& child : view->subviews()) walk(child);
  }

  std::shared_ptr<ui::Window> window_;
  std::vector<ScreenFlaw> flaws_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<ScreenFlaw> screenFlaws(const std::shared_ptr<ui::Window>& window) {
  if (!window) return {};
  return FlawWalk(window).run();
}

}  // namespace crawl
