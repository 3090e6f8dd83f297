#include "tools/crawler/ScreenElements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/driver/ViewTreeText.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/scroll/CollectionView.h"
#include "platform/ui/scroll/CollectionViewCell.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebView.h"

namespace crawl {

namespace {

constexpr double kLongPressSeconds = 0.8;
constexpr std::size_t kLabelCharacters = 24;
// Each link of the page: its centre in the page's viewport, its address as
// written and its text, a line each, tab-separated.
constexpr const char* kLinksScript =
    "Array.from(document.querySelectorAll('a[href]')).map(function(a){var r=a.getBoundingClientRect();"
    "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2),a.getAttribute('href'),"
    "a.textContent.replace(/\\s+/g,' ').trim()].join('\\t');}).join('\\n')";

// The first `count` characters (code points) of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at < text.size() ? text.substr(0, at) + "…" : text;
}

bool isDescendantOf(std::shared_ptr<ui::View> view, const ui::View* ancestor) {
  for (; view; view = view->superview()) {
    if (view.get() == ancestor) return true;
  }
  return false;
}

// Whether a finger at the view's centre reaches it (or one of its subviews).
bool reachable(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window) {
  for (auto at = view; at && at != window; at = at->superview()) {
    if (at->isHidden() || at->alpha() <= 0.01 || !at->isUserInteractionEnabled()) return false;
  }
  const ui::Rect frame = view->convertRectToView(view->bounds(), window);
  if (frame.size.width < 1 || frame.size.height < 1) return false;
  const ui::Point centre = ui::TouchSimulator::centerOf(view);
  if (!window->bounds().containsPoint(centre)) return false;
  return isDescendantOf(window->hitTest(centre), view.get());
}

// Where a finger drags a scroll view's content up: from low in its visible
// part to high in it, both points reaching the view (not a bar laid over
// it); nullopt when no such stretch of at least 40 points is left.
std::optional<std::pair<ui::Point, ui::Point>> dragPoints(const std::shared_ptr<ui::View>& view,
                                                          const std::shared_ptr<ui::Window>& window) {
  for (auto at = view; at && at != window; at = at->superview()) {
    if (at->isHidden() || at->alpha() <= 0.01 || !at->isUserInteractionEnabled()) return std::nullopt;
  }
  const ui::Rect frame = view->convertRectToView(view->bounds(), window);
  const ui::Rect shown = frame.intersection(window->bounds());
  if (shown.size.width < 1 || shown.size.height < 1) return std::nullopt;
  const double x = shown.origin.x + shown.size.width / 2;
  auto reaches = [&](double y) { return isDescendantOf(window->hitTest({x, y}), view.get()); };
  double top = shown.origin.y + 10;
  double bottom = shown.origin.y + shown.size.height - 10;
  while (bottom - top >= 40 && !reaches(bottom)) bottom -= 10;
  while (bottom - top >= 40 && !reaches(top)) top += 10;
  if (bottom - top < 40) return std::nullopt;
  return std::make_pair(ui::Point{x, bottom}, ui::Point{x, top});
}

// Whether the view, or one of its ancestors below `row`, is a field a tap
// starts editing.
bool withinField(std::shared_ptr<ui::View> view, const ui::View* row) {
  for (; view && view.get() != row; view = view->superview()) {
    if (dynamic_cast<ui::TextField*>(view.get())) return true;
    if (auto* text = dynamic_cast<ui::TextView*>(view.get()); text && text->isEditable()) return true;
  }
  return false;
}

// Where a finger taps a row whose centre lies on a field (a tap there edits
// the field, done as an element of its own): the first point along the row,
// middle first, then its lower and upper parts, that reaches the row and no
// field or control in it. Nothing when the centre does, or no such point is.
std::optional<ui::Point> rowTapPoint(const std::shared_ptr<ui::View>& row, const std::shared_ptr<ui::Window>& window) {
  if (!withinField(window->hitTest(ui::TouchSimulator::centerOf(row)), row.get())) return std::nullopt;
  const ui::Rect shown = row->convertRectToView(row->bounds(), window).intersection(window->bounds());
  for (const double along : {0.5, 0.85, 0.15}) {
    const double y = shown.origin.y + shown.size.height * along;
    for (double x = shown.origin.x + 8; x < shown.origin.x + shown.size.width - 4; x += 8) {
      const auto hit = window->hitTest({x, y});
      if (!isDescendantOf(hit, row.get()) || withinField(hit, row.get())) continue;
      bool onControl = false;
      for (auto at = hit; at && at != row && !onControl; at = at->superview())
        onControl = dynamic_cast<ui::Control*>(at.get()) != nullptr;
      if (!onControl) return ui::Point{x, y};
    }
  }
  return std::nullopt;
}

std::string placeOf(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window) {
  const ui::Rect frame = view->convertRectToView(view->bounds(), window);
  return fmt::format("{},{}", std::lround(frame.origin.x), std::lround(frame.origin.y));
}

// The page of the nearest paging scroll view that holds the view, 0 outside
// one: the pages lay out alike, one at a time at the same place on screen.
long pageOf(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window) {
  for (auto at = view->superview(); at && at != window; at = at->superview()) {
    auto* pager = dynamic_cast<ui::ScrollView*>(at.get());
    if (!pager || !pager->isPagingEnabled()) continue;
    const ui::Size page = pager->bounds().size;
    const ui::Rect inContent = view->convertRectToView(view->bounds(), at);
    const bool sideways = pager->contentSize().width > page.width;
    const double along = sideways ? inContent.origin.x : inContent.origin.y;
    const double length = sideways ? page.width : page.height;
    return length > 0 ? std::lround(std::floor((along + 0.5) / length)) : 0;
  }
  return 0;
}

// The class of the controller whose view holds the view; "-" for none.
std::string ownerClassOf(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window) {
  for (auto at = view; at && at != window; at = at->superview()) {
    if (auto controller = at->ownerController()) return controller->className();
  }
  return "-";
}

// A key's place: where the view is, and under which controller's view and on
// which page of a pager. Two screens of one container (a side menu's pages)
// or two pages of one pager (the study desk's personal and school grids) lay
// out alike, and their look-alike controls are not one element.
std::string keyPlaceOf(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window) {
  const std::string owner = ownerClassOf(view, window);
  const long page = pageOf(view, window);
  return owner + "@" + placeOf(view, window) + (page == 0 ? "" : fmt::format("/page {}", page));
}

template <typename Recognizer>
bool hasRecognizer(const ui::View& view) {
  for (const auto& recognizer : view.gestureRecognizers()) {
    if (!recognizer->isEnabled()) continue;
    if (const auto* found = dynamic_cast<const Recognizer*>(recognizer.get())) {
      if constexpr (std::is_same_v<Recognizer, ui::TapGestureRecognizer>) {
        if (found->numberOfTapsRequired() != 1) continue;
      }
      return true;
    }
  }
  return false;
}

class ElementWalk {
 public:
  explicit ElementWalk(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}

  std::vector<Element> run() {
    walk(window_);
    std::stable_partition(elements_.begin(), elements_.end(), [](const Element& e) { return !e.plain; });
    // Drags last: what the first screenful shows is done first.
    elements_.insert(elements_.end(), drags_.begin(), drags_.end());
    return std::move(elements_);
  }

 private:
  void add(Gesture gesture, const std::shared_ptr<ui::View>& view, std::string key, std::string label,
           std::string group) {
    Element element;
    element.gesture = gesture;
    element.key = std::move(key);
    element.label = std::move(label);
    element.group = std::move(group);
    element.view = view;
    elements_.push_back(std::move(element));
  }

  // A table row or collection item; false when it is one more row of a kind
  // already visited enough (its subtree is then left out too).
  bool addCell(const std::shared_ptr<ui::View>& cell) {
    std::shared_ptr<ui::View> list = cell->superview();
    while (list && !dynamic_cast<ui::TableView*>(list.get()) && !dynamic_cast<ui::CollectionView*>(list.get()))
      list = list->superview();
    std::string where;
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(list)) {
      if (auto path = table->indexPathForCell(std::static_pointer_cast<ui::TableViewCell>(cell)))
        where = fmt::format("{}.{}", path->section, path->row);
    } else if (auto collection = std::dynamic_pointer_cast<ui::CollectionView>(list)) {
      if (auto path = collection->indexPathForCell(std::static_pointer_cast<ui::CollectionViewCell>(cell)))
        where = fmt::format("{}.{}", path->section, path->row);
    }
    const std::string section = where.substr(0, where.find('.'));
    const std::string listPlace = list ? keyPlaceOf(list, window_) : "-";
    const std::string group = fmt::format("{}@{}/{}", cell->className(), listPlace, section);
    if (++groupCounts_[group] > kRowsPerGroup) return false;
    if (!reachable(cell, window_)) return true;
    const std::string text = readableTextOf(*cell);
    const bool isRow = std::dynamic_pointer_cast<ui::TableView>(list) != nullptr;
    const std::string kind = isRow ? "row" : "item";
    const std::string label = text.empty() ? fmt::format("{} {} {}", kind, cell->className(), where)
                                           : fmt::format("{} \"{}\"", kind, text);
    // Rows are found again by place, not text: a badge or preview changes.
    const std::string key = fmt::format("{}:{}:{}:{}", kind, cell->className(), listPlace, where);
    add(Gesture::Tap, cell, key, label, group);
    elements_.back().row = key;
    if (!isRow) return true;
    elements_.back().at = rowTapPoint(cell, window_);
    if (hasRecognizer<ui::LongPressGestureRecognizer>(*cell) ||
        (list && hasRecognizer<ui::LongPressGestureRecognizer>(*list))) {
      add(Gesture::LongPress, cell, "hold:" + key, "longpress " + label, group);
      elements_.back().row = key;
    }
    // One swipe per table: the first row of its first kind.
    if (swipedLists_.insert({list.get(), true}).second) {
      add(Gesture::SwipeLeft, cell, "swipe:" + key, "swipe " + label, group);
      elements_.back().row = key;
    }
    return true;
  }

  // A list or scroll view with more content below its visible part: one drag
  // up. Text views scroll their own text and pagers move sideways.
  void addDrag(const std::shared_ptr<ui::View>& view) {
    auto* scroll = dynamic_cast<ui::ScrollView*>(view.get());
    if (!scroll || dynamic_cast<ui::TextView*>(view.get()) || !scroll->isScrollEnabled() || scroll->isPagingEnabled())
      return;
    const double offset = scroll->contentOffset().y;
    if (scroll->maximumContentOffset().y - offset < 1) return;
    if (!dragPoints(view, window_)) return;
    const std::string place = placeOf(view, window_);
    Element element;
    element.gesture = Gesture::ScrollDown;
    element.key = fmt::format("scroll:{}:{}:{}", view->className(), keyPlaceOf(view, window_), std::lround(offset));
    element.label = fmt::format("scroll {} at {} down from {}", view->className(), place, std::lround(offset));
    element.view = view;
    drags_.push_back(std::move(element));
  }

  // The links of the page a web view shows, each tapped where it is drawn.
  void addLinks(const std::shared_ptr<ui::View>& view, ui::WebView& web) {
    if (!reachable(view, window_)) return;
    const std::string found = web.stringByEvaluatingJavaScriptFromString(kLinksScript);
    std::size_t start = 0;
    while (start < found.size()) {
      std::size_t end = found.find('\n', start);
      if (end == std::string::npos) end = found.size();
      std::vector<std::string> fields;
      for (std::size_t at = start; at <= end;) {
        std::size_t tab = found.find('\t', at);
        if (tab == std::string::npos || tab > end) tab = end;
        fields.push_back(found.substr(at, tab - at));
        at = tab + 1;
      }
      start = end + 1;
      if (fields.size() < 4) continue;
      char* rest = nullptr;
      const double x = std::strtod(fields[0].c_str(), &rest);
      const double y = std::strtod(fields[1].c_str(), &rest);
      const ui::Point point = view->convertPointToView({x, y}, window_);
      if (!window_->bounds().containsPoint(point) || !isDescendantOf(window_->hitTest(point), view.get())) continue;
      const std::string text = firstCharacters(fields[3], kLabelCharacters);
      add(Gesture::Tap, view, fmt::format("link:{}:{}:{}", keyPlaceOf(view, window_), fields[2], text),
          fmt::format("tap link \"{}\"", text.empty() ? fields[2] : text), {});
      elements_.back().at = point;
    }
  }

  // A list's visible rows in their order (not their subviews' order), so
  // that the first rows of a kind are the ones visited.
  template <typename List, typename Cell>
  void walkList(List& list) {
    std::vector<std::pair<ui::IndexPath, std::shared_ptr<ui::View>>> cells;
    for (const auto& cell : list.visibleCells()) {
      if (auto path = list.indexPathForCell(cell)) cells.emplace_back(*path, cell);
    }
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [path, cell] : cells) {
      walkedCells_.insert(cell.get());
      walk(cell);
    }
  }

  void walk(const std::shared_ptr<ui::View>& view) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    if (dynamic_cast<ui::ScrollView*>(view.get())) addDrag(view);
    if (auto* web = dynamic_cast<ui::WebView*>(view.get())) addLinks(view, *web);
    if (auto* table = dynamic_cast<ui::TableView*>(view.get())) {
      walkList<ui::TableView, ui::TableViewCell>(*table);
    } else if (auto* collection = dynamic_cast<ui::CollectionView*>(view.get())) {
      walkList<ui::CollectionView, ui::CollectionViewCell>(*collection);
    }
    // The tab bar: the crawler opens each tab itself.
    if (dynamic_cast<ui::TabBar*>(view.get()) || view->className() == "WTabbar") return;
    if (dynamic_cast<ui::TableViewCell*>(view.get()) || dynamic_cast<ui::CollectionViewCell*>(view.get())) {
      if (!addCell(view)) return;
    } else if (dynamic_cast<ui::TextField*>(view.get()) || dynamic_cast<ui::TextView*>(view.get())) {
      auto* textView = dynamic_cast<ui::TextView*>(view.get());
      const bool editable = !textView || textView->isEditable();
      if (editable && reachable(view, window_)) {
        const std::string key = fmt::format("type:{}:{}", view->className(), keyPlaceOf(view, window_));
        add(Gesture::Type, view, key, fmt::format("type into {}", view->className()), {});
      }
      if (!textView) return;
    } else if (auto* control = dynamic_cast<ui::Control*>(view.get())) {
      if (control->isEnabled() && reachable(view, window_)) {
        const std::string text = readableTextOf(*view);
        const std::string key = fmt::format("tap:{}:{}:{}", view->className(), keyPlaceOf(view, window_), text);
        const std::string label = text.empty() ? fmt::format("tap {} at {}", view->className(), placeOf(view, window_))
                                               : fmt::format("tap {} \"{}\"", view->className(), text);
        add(Gesture::Tap, view, key, label, {});
        // A finger on a page control taps beside the current dot, to go on;
        // its centre is the first page's "back".
        if (dynamic_cast<ui::PageControl*>(view.get())) {
          const ui::Rect frame = view->convertRectToView(view->bounds(), window_);
          elements_.back().at = ui::Point{frame.origin.x + frame.size.width * 0.75, frame.origin.y + frame.size.height / 2};
        }
      }
    } else if (!dynamic_cast<ui::ScrollView*>(view.get()) && view != window_) {
      const bool taps = hasRecognizer<ui::TapGestureRecognizer>(*view);
      const bool holds = hasRecognizer<ui::LongPressGestureRecognizer>(*view);
      if ((taps || holds) && reachable(view, window_)) {
        const std::string text = readableTextOf(*view);
        const std::string name = text.empty() ? fmt::format("{} at {}", view->className(), placeOf(view, window_))
                                              : fmt::format("{} \"{}\"", view->className(), text);
        const std::string key = fmt::format("{}:{}:{}", view->className(), keyPlaceOf(view, window_), text);
        if (taps) add(Gesture::Tap, view, "tap:" + key, "tap " + name, {});
        if (holds) add(Gesture::LongPress, view, "hold:" + key, "longpress " + name, {});
        // A backdrop waits until the rest is done; a picture or bubble in a
        // row is content of that row, done with it.
        const bool plain = !insideCell(view);
        if (taps) elements_[elements_.size() - (holds ? 2 : 1)].plain = plain;
        if (holds) elements_.back().plain = plain;
      }
    }
    for (const auto& child : view->subviews()) {
      if (!walkedCells_.count(child.get())) walk(child);
    }
  }

  static bool insideCell(const std::shared_ptr<ui::View>& view) {
    for (auto at = view->superview(); at; at = at->superview()) {
      if (dynamic_cast<ui::TableViewCell*>(at.get()) || dynamic_cast<ui::CollectionViewCell*>(at.get())) return true;
    }
    return false;
  }

  std::shared_ptr<ui::Window> window_;
  std::set<const ui::View*> walkedCells_;
  std::vector<Element> elements_;
  std::vector<Element> drags_;
  std::map<std::string, int> groupCounts_;
  std::map<const ui::View*, bool> swipedLists_;
};

// The engine asks about a tapped link's navigation from its own thread: the
// tap is done once the page loads, the screen presents another or the view
// has left the window (bounded).
void awaitLinkFollowed(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window) {
  auto* web = dynamic_cast<ui::WebView*>(view.get());
  if (!web) return;
  std::shared_ptr<ui::ViewController> owner;
  for (auto at = view; at && !owner; at = at->superview()) owner = std::dynamic_pointer_cast<ui::ViewController>(at->ownerController());
  auto& loop = rt::RunLoop::main();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    loop.drain();
    if (web->isLoading() || web->hasLoadAsked() || view->window() != window) return;
    if (owner && (owner->presentedViewController() ||
                  (owner->navigationController() && owner->navigationController()->presentedViewController())))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string readableTextOf(const ui::View& view) {
  // A badge's count ("2", "99+") names nothing and changes once read.
  const auto isCount = [](const std::string& text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '+'; });
  };
  // Labels before the titles of controls inside the view (a row's name before
  // its hidden swipe-menu buttons).
  std::function<std::string(const ui::View&, bool, bool)> find = [&](const ui::View& at, bool intoControls,
                                                                     bool skipCounts) -> std::string {
    if (at.isHidden() || at.alpha() <= 0.01) return {};
    if (&at != &view && !intoControls && dynamic_cast<const ui::Control*>(&at)) return {};
    if (auto text = ui::visibleTextOf(at); !text.empty() && !(skipCounts && isCount(text))) return text;
    for (const auto& child : at.subviews()) {
      if (auto text = find(*child, intoControls, skipCounts); !text.empty()) return text;
    }
    return {};
  };
  std::string text = find(view, false, true);
  if (text.empty()) text = find(view, true, true);
  if (text.empty()) text = find(view, false, false);
  if (text.empty()) text = find(view, true, false);
  for (char& c : text) {
    if (c == '\n' || c == '\t' || c == '"') c = ' ';
  }
  return firstCharacters(text, kLabelCharacters);
}

std::vector<Element> screenElements(const std::shared_ptr<ui::Window>& window) {
  if (!window) return {};
  return ElementWalk(window).run();
}

bool performElement(const std::shared_ptr<ui::Window>& window, const Element& element, const TypedTexts& typed) {
  auto view = element.view.lock();
  if (!view || !window) return false;
  auto& loop = rt::RunLoop::main();
  const ui::Point centre = element.at.value_or(ui::TouchSimulator::centerOf(view));
  ui::TouchSimulator finger(window);
  switch (element.gesture) {
    case Gesture::Tap:
      finger.tap(centre);
      if (element.at) awaitLinkFollowed(view, window);  // nothing for other views
      break;
    case Gesture::LongPress:
      finger.longPress(centre, kLongPressSeconds);
      break;
    case Gesture::ScrollDown: {
      const auto points = dragPoints(view, window);
      if (!points) return false;
      finger.pan(points->first, points->second, 10, 0.4);
      break;
    }
    case Gesture::SwipeLeft: {
      const ui::Rect frame = view->convertRectToView(view->bounds(), window);
      finger.pan({frame.origin.x + frame.size.width - 20, centre.y}, {frame.origin.x + 20, centre.y}, 8, 0.25);
      break;
    }
    case Gesture::Type: {
      finger.tap(centre);
      loop.drain();
      ui::KeyboardInput* input = ui::focusedKeyboardInput();
      if (!input) break;
      const auto text = typed.find(ownerClassOf(view, window));
      (void)input->typeText(text == typed.end() ? std::string(kTypedText) : text->second);
      loop.drain();
      if (auto field = std::dynamic_pointer_cast<ui::TextField>(ui::Responder::currentFirstResponder())) {
        field->tapReturn();
      } else if (auto* again = ui::focusedKeyboardInput()) {
        (void)again->typeText("\n");
      }
      break;
    }
  }
  loop.drain();
  return true;
}

}  // namespace crawl
