#pragma once

// SVCSCPMapView: the map of the location screens. It wraps the map view
// (myMapView, filling it) and adds what those screens share:
// - following the user: each new position of the user (the map's distance
//   filter is 100 m) is kept in the location singleton, centres the map on a
//   region of 4000 m north-south by 2800 m east-west, becomes the current
//   point and is reverse-geocoded for the delegate;
// - markers by long press (when allowed): the previous marker and its
//   call-out leave the map, a new one titled "长按" marks the point, which
//   becomes current, and its title becomes the short address once known;
// - the safe-range circle around the current point (radius down to 50 m
//   steps, redrawn only when it changes) and a route line from a text of
//   "longitude,latitude" pairs separated by ";";
// - the views of the feature's annotation types: route ends, person markers
//   (SVMyAnnotationView) with their call-outs on selection, call-outs; a
//   tap on a marker selects it and shows its call-out, which leaves with
//   the selection;
// - reverse and forward geocoding with completion callbacks (a new request
//   replaces the callbacks of one in flight; a failure reaches only them).
// Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "location/CPMapViewDelegate.h"
#include "location/SVLocationModel.h"
#include "platform/map/MapView.h"
#include "platform/runtime/core/Status.h"
#include "platform/ui/views/View.h"

class SVCallPlace;
class SVPlace;

namespace mapkit {
class SearchService;
}

class SVCSCPMapView : public ui::View {
 public:
  using ReGeocodeSuccess = std::function<void(const SVLocationModel& location)>;
  using GeocodeSuccess = std::function<void(const std::vector<SVLocationModel>& locations)>;
  using Failure = std::function<void(const rt::Status& error)>;
  static constexpr double kFollowNorthSouthMetres = 4000;
  static constexpr double kFollowEastWestMetres = 2800;
  static constexpr double kDistanceFilter = 100;
  static constexpr const char* kLongPressTitle = "长按";
  static constexpr const char* kLongPressSubtitle = "长按后加的标注";

  static std::shared_ptr<SVCSCPMapView> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;
  void setFrame(const ui::Rect& frame) override;

  const std::shared_ptr<mapkit::MapView>& myMapView() const { return myMapView_; }
  void setDelegate(std::weak_ptr<CPMapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void setAllowUserCreatAnnotation(bool allow);
  bool allowUserCreatAnnotation() const { return allowUserCreatAnnotation_; }
  void setRequireExtension(bool require) { requireExtension_ = require; }
  void setShowUserLocation(bool show);
  bool getShowUserLocation() const;
  void setCenterPoint(mapkit::Coordinate center);
  std::optional<mapkit::Coordinate> centerPoint() const { return centerPoint_; }
  void setSureCoordinate2D(mapkit::Coordinate coordinate) { curentCoordinate2D_ = coordinate; }
  mapkit::Coordinate sureCoordinate2D() const { return curentCoordinate2D_; }

  void addAnnotation(const std::shared_ptr<mapkit::Annotation>& annotation);
  // Replaces the annotations of the previous call.
  void addAnnotations(const std::vector<std::shared_ptr<mapkit::Annotation>>& annotations);
  void clearAnnotations(const std::vector<std::shared_ptr<mapkit::Annotation>>& annotations);
  void clearUserCreatedPlace(const std::shared_ptr<mapkit::Annotation>& annotation);
  void clearAllUserCreatedPlaces();
  const std::vector<std::shared_ptr<SVPlace>>& places() const { return places_; }
  const std::vector<std::shared_ptr<SVPlace>>& userCreatedPlaces() const { return userCreatedPlaces_; }

  void creatCirleRadius(int metres);
  int circleRadius() const { return preRadiu_; }
  std::shared_ptr<mapkit::CircleOverlay> circle() const { return circle_; }
  void creatPolyLinePointString(const std::string& points);
  std::shared_ptr<mapkit::PolylineOverlay> line() const { return line_; }

  void searchAddressBy(mapkit::Coordinate coordinate, ReGeocodeSuccess success, Failure failed);
  void searchLocationByAddress(const std::string& address, GeocodeSuccess success, Failure failed);

  // The long-press handler, at a point of the map view.
  void longPress(ui::Point point);

  // The part of an address after its first "市"; empty without one.
  static std::string shortAddress(const std::string& address);

 private:
  void followUser(const geo::Location& location, bool updating);
  std::shared_ptr<mapkit::AnnotationView> viewFor(mapkit::MapView& map, const std::shared_ptr<mapkit::Annotation>& a);
  void didSelect(mapkit::MapView& map, const std::shared_ptr<mapkit::AnnotationView>& view);
  void didDeselect(mapkit::MapView& map, const std::shared_ptr<mapkit::AnnotationView>& view);
  std::shared_ptr<mapkit::SearchService> sureSearch();

  std::shared_ptr<mapkit::MapView> myMapView_;
  std::weak_ptr<CPMapViewDelegate> delegate_;
  std::vector<std::shared_ptr<SVPlace>> places_, userCreatedPlaces_;
  std::shared_ptr<SVPlace> place1_;
  mapkit::Coordinate curentCoordinate2D_;
  int preRadiu_ = 0;
  std::shared_ptr<mapkit::CircleOverlay> circle_;
  std::shared_ptr<mapkit::PolylineOverlay> line_;
  std::vector<std::shared_ptr<mapkit::Annotation>> aFreindLocations_;
  // The call-outs shown over selected markers other than persons.
  std::map<const mapkit::AnnotationView*, std::shared_ptr<SVCallPlace>> callOuts_;
  std::optional<mapkit::Coordinate> centerPoint_;
  bool allowUserCreatAnnotation_ = false;
  bool requireExtension_ = false;
  std::shared_ptr<mapkit::SearchService> search_;
  ReGeocodeSuccess regeocodeSuccess_;
  Failure regeocodeFailed_;
  GeocodeSuccess reocodeSuccess_;
  Failure reocodeFailed_;
};
