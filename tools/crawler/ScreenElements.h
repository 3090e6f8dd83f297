#pragma once

// What a person can do on the screen shown now: every visible, enabled
// control; every visible table row and collection item; every view with a tap
// or long-press recogniser; every link of a web page shown; every text field
// and text view (typed into); the first row of each table swiped left; and,
// last, each list or scroll view with more content below, dragged up by most of its visible height as a
// finger would, so that the rows and items below the first screenful come
// into view and are done in their turn. Each element has a key that finds it
// again in the same state of the same screen (its kind, class, text, place
// and the controller whose view holds it, so that the pages a container
// shows in turn keep their look-alike controls apart; a drag also its scroll
// position), so a route can be replayed. Views a person cannot reach (hidden,
// covered by another view, off the window) and the tab bar are left out: the
// crawler starts from each tab itself.
//
// Main thread only; elements hold their views weakly.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace crawl {

enum class Gesture { Tap, LongPress, SwipeLeft, Type, ScrollDown };

// What the crawler types into each field: rows showing it show what the
// crawl made (a post, a message).
inline constexpr const char* kTypedText = "crawl 测试";

// What is typed instead on screens of the named classes (an id that a search
// by id finds), by the class of the controller whose view holds the field.
using TypedTexts = std::map<std::string, std::string>;

// Rows of one kind (Element::group) done per screen: enough to see the kind,
// few enough to keep a long list from taking the whole crawl.
inline constexpr int kRowsPerGroup = 5;

struct Element {
  Gesture gesture = Gesture::Tap;
  std::string key;    // finds the element again in the same state
  std::string label;  // how the atlas and the table name it: row "新的朋友", tap Button "发送"
  // Rows of one kind (one table section and cell class) share a group; the
  // crawler visits the first few of a group only, however far it scrolled.
  std::string group;
  // The row's own key, shared by its tap, long press and swipe.
  std::string row;
  // A plain view with a recogniser outside any row (a pop-up's backdrop that
  // closes it, a picture): done after the controls and rows in front of it.
  // One inside a row (a chat bubble, a post's picture) is done with its row.
  bool plain = false;
  std::weak_ptr<ui::View> view;
  // Where the finger taps, in the window, rather than the view's centre: a
  // link inside a web page, a row whose centre lies on a field in it.
  std::optional<ui::Point> at;
};

// The elements of the window's screen: controls, rows and fields back to
// front, then the plain views with recognisers.
std::vector<Element> screenElements(const std::shared_ptr<ui::Window>& window);

// Does what the element says, as a finger and a keyboard would; false when
// its view is gone. Typing puts "crawl 测试" (or the screen's text in
// `typed`) into the field and presses its return key.
bool performElement(const std::shared_ptr<ui::Window>& window, const Element& element, const TypedTexts& typed = {});

// The text a person reads on a view or, for a view without text, on its
// first descendant that has some (cut to 24 characters).
std::string readableTextOf(const ui::View& view);

}  // namespace crawl
