/*
 * Finds room for names by testing candidate frames in order against the map's area, the marks and
 * the names already placed. Marks must be registered with avoid() before the first place(),
 * because a later mark does not move a name already put down. besidePoint() and alongLine() only
 * propose top-left corners, listed by preference.
 */
#include "platform/map/MapLabels.h"

#include <cmath>

namespace mapkit {

namespace {

// Names keep this much room from marks and from each other.
constexpr double kClearance = 1;

// Growing one rectangle by the clearance makes a gap of under 1 point count as an overlap, while a
// gap of exactly 1 leaves a common area without width or height and passes.
bool overlaps(const ui::Rect& a, const ui::Rect& b) {
  const ui::Rect common = a.insetBy(-kClearance, -kClearance).intersection(b);
  return !common.isNull() && common.width() > 0 && common.height() > 0;
}

}  // namespace

void MapLabels::avoid(const ui::Rect& mark) {
  if (mark.width() > 0 && mark.height() > 0) marks_.push_back(mark);
}

bool MapLabels::isFree(const ui::Rect& frame) const {
  if (!area_.containsRect(frame)) return false;
  for (const auto& mark : marks_)
    if (overlaps(frame, mark)) return false;
  for (const auto& label : placed_)
    if (overlaps(frame, label.frame)) return false;
  return true;
}

bool MapLabels::place(const std::string& text, ui::Size size, const std::vector<ui::Point>& candidates) {
  for (const auto& at : candidates) {
    const ui::Rect frame{at, size};
    if (!isFree(frame)) continue;
    placed_.push_back({text, frame});
    return true;
  }
  return false;
}

// For a point at (100, 100) and a name of 30 by 12, the first candidate is (105, 94) and the
// second (65, 94).
std::vector<ui::Point> MapLabels::besidePoint(ui::Point at, ui::Size size) {
  std::vector<ui::Point> candidates;
  // Close to the dot first; then past a marker of up to 40 x 60 points
  // standing on it.
  for (const auto& [side, over] : {std::pair{5.0, 5.0}, std::pair{22.0, 32.0}}) {
    candidates.push_back({at.x + side, at.y - size.height / 2});
    candidates.push_back({at.x - side - size.width, at.y - size.height / 2});
    candidates.push_back({at.x - size.width / 2, at.y + over});
    candidates.push_back({at.x - size.width / 2, at.y - over - size.height});
  }
  return candidates;
}

std::vector<ui::Point> MapLabels::alongLine(const std::vector<ui::Point>& line, ui::Size size) {
  std::vector<ui::Point> candidates;
  if (line.size() < 2) return candidates;
  std::vector<double> lengths{0};
  for (std::size_t i = 1; i < line.size(); ++i)
    lengths.push_back(lengths.back() + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));
  const double total = lengths.back();
  // Finds the piece that holds the distance and interpolates within it. On pieces of 30 and 70
  // points, half the total is 50, which lies 20/70 of the way along the second.
  auto pointAt = [&](double distance) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      // The last piece also takes a distance that rounding puts just past the end.
      if (distance > lengths[i] && i + 1 < line.size()) continue;
      const double piece = lengths[i] - lengths[i - 1];
      // Two equal neighbouring points make a piece of no length, which must not be divided by.
      const double t = piece > 0 ? (distance - lengths[i - 1]) / piece : 0;
      return ui::Point{line[i - 1].x + (line[i].x - line[i - 1].x) * t, line[i - 1].y + (line[i].y - line[i - 1].y) * t};
    }
    return line.back();
  };
  for (double share : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.1, 0.9}) {
    const ui::Point p = pointAt(total * share);
    // Beside the street's white band (8 points wide), below or above it.
    candidates.push_back({p.x + 4, p.y + 5});
    candidates.push_back({p.x + 4, p.y - 5 - size.height});
    candidates.push_back({p.x - 4 - size.width, p.y + 5});
  }
  return candidates;
}

}  // namespace mapkit
