#pragma once

// What a map view holds: its region, annotations and overlays.

#include <memory>
#include <string>
#include <vector>

#include "platform/location/Coordinate.h"

namespace mapkit {

using geo::Coordinate;

// Span in degrees.
struct Span {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
  bool operator==(const Span&) const = default;
};

struct Region {
  Coordinate center;
  Span span;
  bool operator==(const Region&) const = default;
};

// The region centred on `center` spanning `northSouthMetres` by `eastWestMetres`.
Region regionWithDistances(Coordinate center, double northSouthMetres, double eastWestMetres);

// A marker on the map; subclasses carry what their owners need.
class Annotation {
 public:
  virtual ~Annotation() = default;
  virtual Coordinate coordinate() const = 0;
  virtual std::string title() const { return {}; }
  virtual std::string subtitle() const { return {}; }
};

// A plain annotation with settable fields.
class PointAnnotation : public Annotation {
 public:
  Coordinate coordinate() const override { return coordinate_; }
  std::string title() const override { return title_; }
  std::string subtitle() const override { return subtitle_; }
  void setCoordinate(Coordinate c) { coordinate_ = c; }
  void setTitle(std::string t) { title_ = std::move(t); }
  void setSubtitle(std::string s) { subtitle_ = std::move(s); }

 private:
  Coordinate coordinate_;
  std::string title_, subtitle_;
};

class Overlay {
 public:
  virtual ~Overlay() = default;
};

class CircleOverlay : public Overlay {
 public:
  CircleOverlay(Coordinate center, double radiusMetres) : center_(center), radius_(radiusMetres) {}
  Coordinate center() const { return center_; }
  double radius() const { return radius_; }

 private:
  Coordinate center_;
  double radius_;
};

class PolylineOverlay : public Overlay {
 public:
  explicit PolylineOverlay(std::vector<Coordinate> points) : points_(std::move(points)) {}
  const std::vector<Coordinate>& points() const { return points_; }

 private:
  std::vector<Coordinate> points_;
};

}  // namespace mapkit
