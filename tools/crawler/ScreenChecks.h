#pragma once

// What a person must never see on a screen. Only views a person sees are
// checked: not hidden, not transparent, inside the window.
//
// screenFlaws, on a screen as the crawler first draws it:
// - a placeholder picture (a named image the bundle lacks);
// - text cut: a label whose text needs more room than its frame gives (it
//   ends in "…" or loses lines, or, shrunk to its smallest font, still does
//   not fit), or whose text a clipping view around it cuts;
// - a control that sticks out of the window's sides (outside a list that
//   scrolls sideways);
// - a view drawn beyond the window's sides, where no clipping view around it
//   cuts it away and no list scrolls it sideways into view; content beyond
//   the chat bubble it sits in;
// - a picture that shows content (a photo, a received picture, a map) mostly
//   covered by an opaque view in front of it (not one under a screen
//   presented over its own, which hides it whole);
// - text partly over a small picture of a control or a bar, or under one (a
//   caption on its icon, a colour dot on a caption); text wholly on the
//   picture sits on it as on a backdrop;
// - a coloured band (a row's background, a section's strip) that starts at
//   the window's left edge and, as the picture shows, stops short of the
//   right one;
// - on a map, a name of the town under what a marker draws, or over another
//   name;
// - a title bar with no title and no way back (a back button or left item);
// - a button, tab item or small icon with no title and no ink: its frame in
//   the screen's picture is one flat colour (white on white, a blank box);
// - in a row showing what the crawl typed (a post, a message it made), a
//   time or date that no moment from the first typing to now, give or take
//   a minute, has on the device's clock;
// - in a row, a label that is only the id or login account of a person whose
//   name the client knows (unless the row names the id's field, "莱帕号", or
//   the person, as a name card does);
// plus what transientFlaws finds.
//
// transientFlaws, also on each glimpse between actions (notes fade before a
// screen is drawn again):
// - an alert, wait panel or note whose text holds a Latin word the client's
//   own strings never use (a bare word from code or a server's field);
// - two notes or wait panels over each other.
//
// Main thread only.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
class Window;
}  // namespace ui

namespace crawl {

class Vocabulary;

struct ScreenFlaw {
  std::string control;  // how the table names it: picture "x.png", text "..."
  std::string why;
};

// What the checks read besides the views: the window drawn (at any scale;
// without it the ink check is skipped) and the client's words (without them
// the word check is skipped).
struct ScreenLook {
  std::shared_ptr<ui::Image> picture;
  const Vocabulary* vocabulary = nullptr;
  // When the crawl first typed, and the device's clock now; without the
  // first, the times are not checked.
  std::optional<std::chrono::system_clock::time_point> typedSince;
  std::chrono::system_clock::time_point now;
  // Ids and login accounts of the people whose names the client knows, each
  // with the name; none: not checked.
  const std::map<std::string, std::string>* namesById = nullptr;
};

std::vector<ScreenFlaw> screenFlaws(const std::shared_ptr<ui::Window>& window, const ScreenLook& look = {});
std::vector<ScreenFlaw> transientFlaws(const std::shared_ptr<ui::Window>& window, const Vocabulary* vocabulary);

}  // namespace crawl
