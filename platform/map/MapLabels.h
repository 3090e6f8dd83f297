#pragma once

// MapLabels: where the map's names go. Marks (pins, the user's dot, place
// dots, views over the map) are put down first; each name then takes the
// first of its candidate places that lies within the map and covers neither
// a mark nor a name placed before it. A name with no free place is left out,
// as a real map leaves out what it cannot show.

#include <string>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

namespace mapkit {

struct MapLabel {
  std::string text;
  ui::Rect frame;
};

class MapLabels {
 public:
  explicit MapLabels(const ui::Rect& area) : area_(area) {}

  // A mark no name may cover.
  void avoid(const ui::Rect& mark);
  // Places `text` of `size` with its top-left at the first free candidate;
  // false when none is free.
  bool place(const std::string& text, ui::Size size, const std::vector<ui::Point>& candidates);

  // Candidates beside a point (a place's dot): right, left, below, above,
  // close first, then clear of a marker standing on the point.
  static std::vector<ui::Point> besidePoint(ui::Point at, ui::Size size);
  // Candidates along a polyline (a street), from its middle outwards.
  static std::vector<ui::Point> alongLine(const std::vector<ui::Point>& line, ui::Size size);

  const std::vector<MapLabel>& placed() const { return placed_; }

 private:
  bool isFree(const ui::Rect& frame) const;

  ui::Rect area_;
  std::vector<ui::Rect> marks_;
  std::vector<MapLabel> placed_;
};

}  // namespace mapkit
