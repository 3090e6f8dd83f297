#pragma once

// SVCallPlace: the call-out of a selected place, put on the map as an
// annotation of its own: the place's coordinate and texts, and its
// refreshType as `type` (0: no navigation).

#include <string>

#include "platform/map/MapTypes.h"

class SVCallPlace : public mapkit::Annotation {
 public:
  SVCallPlace() = default;
  explicit SVCallPlace(const mapkit::Annotation& of)
      : coordinate_(of.coordinate()), title_(of.title()), subtitle_(of.subtitle()) {}

  mapkit::Coordinate coordinate() const override { return coordinate_; }
  std::string title() const override { return title_; }
  std::string subtitle() const override { return subtitle_; }
  void setCoordinate(mapkit::Coordinate coordinate) { coordinate_ = coordinate; }
  void setTitle(std::string title) { title_ = std::move(title); }
  void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
  int type() const { return type_; }
  void setType(int type) { type_ = type; }

 private:
  mapkit::Coordinate coordinate_;
  std::string title_, subtitle_;
  int type_ = 0;
};
