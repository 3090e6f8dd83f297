#pragma once

// SVPlace: the marker every location screen puts on a map: a coordinate, a
// title and subtitle, the user whose head it shows (empty for a place without
// a person) and how the map and its call-out treat it (refreshType).

#include <string>

#include "platform/map/MapTypes.h"

class SVPlace : public mapkit::Annotation {
 public:
  enum RefreshType { kPlain = 0, kNavigable = 1, kRouteStart = 10, kRouteEnd = 11 };

  SVPlace() = default;
  SVPlace(mapkit::Coordinate coordinate, std::string title, std::string subtitle)
      : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}

  mapkit::Coordinate coordinate() const override { return coordinate_; }
  std::string title() const override { return title_; }
  std::string subtitle() const override { return subtitle_; }
  void setCoordinate(mapkit::Coordinate coordinate) { coordinate_ = coordinate; }
  void setTitle(std::string title) { title_ = std::move(title); }
  void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
  const std::string& userId() const { return userId_; }
  void setUserId(std::string userId) { userId_ = std::move(userId); }
  int refreshType() const { return refreshType_; }
  void setRefreshType(int type) { refreshType_ = type; }

 private:
  mapkit::Coordinate coordinate_;
  std::string title_, subtitle_, userId_;
  int refreshType_ = kPlain;
};
