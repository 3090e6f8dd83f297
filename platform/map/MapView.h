#pragma once

// MapView: the stand-in of the map view. Its state lives in memory: the
// region shown (centre and span), annotations
// with their views (made by the owner's viewForAnnotation handler, subviews
// kept at their points, selected by a tap, kept for
// reuse by identifier once their annotation leaves), overlays (circles and
// polylines, drawn by the owner's style for them), selection, and user-location
// tracking, fed by a LocationManager of its own with the map's distance
// filter. Points of the view convert to coordinates and back, linearly over
// the region.
//
// It draws the demo town (TownMap: streets and places) under the overlays,
// the user's position and the annotations, in the window and in snapshots
// (snapshot(), a picture of the view's size). Safe ranges are the owner's
// overlays: each user sees the ranges that user saved.
//
// Main thread. Handlers are called synchronously from the operation that
// causes them, user-location updates on the main queue.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/LocationManager.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapLabels.h"
#include "platform/map/MapTypes.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/views/View.h"

namespace mapkit {

struct OverlayStyle {
  double lineWidth = 1;
  ui::Color strokeColor = ui::Color::blue();
  ui::Color fillColor = ui::Color::clear();
};

class MapView : public ui::View {
 public:
  struct Delegate {
    // The view for an annotation; none draws the default pin.
    std::function<std::shared_ptr<AnnotationView>(MapView& map, const std::shared_ptr<Annotation>& annotation)>
        viewForAnnotation;
    // How an overlay is drawn; no answer draws nothing.
    std::function<std::optional<OverlayStyle>(MapView& map, const std::shared_ptr<Overlay>& overlay)> styleForOverlay;
    // A position of the user; `updating` is true for a new fix, false for the
    // older report of an unchanged position (sent when tracking starts).
    std::function<void(MapView& map, const geo::Location& location, bool updating)> didUpdateUserLocation;
    std::function<void(MapView& map, const std::shared_ptr<AnnotationView>& view)> didSelect;
    std::function<void(MapView& map, const std::shared_ptr<AnnotationView>& view)> didDeselect;
  };

  static constexpr double kDefaultDistanceFilter = geo::LocationManager::kDistanceFilterNone;

  static std::shared_ptr<MapView> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;

  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

  // The region shown (at first the demo town around its centre).
  Region region() const { return region_; }
  void setRegion(const Region& region, bool animated = false);
  void setCenterCoordinate(Coordinate center, bool animated = false);
  Coordinate centerCoordinate() const { return region_.center; }

  void addAnnotation(const std::shared_ptr<Annotation>& annotation);
  void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  std::vector<std::shared_ptr<Annotation>> annotations() const;
  // The view shown for an annotation on the map; null when it has none.
  std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const;
  // A view kept for reuse under `identifier`, taken out of the pool; null when none.
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& identifier);

  void selectAnnotation(const std::shared_ptr<Annotation>& annotation);
  void deselectAnnotation(const std::shared_ptr<Annotation>& annotation);
  std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;

  void addOverlay(const std::shared_ptr<Overlay>& overlay);
  void removeOverlay(const std::shared_ptr<Overlay>& overlay);
  std::vector<std::shared_ptr<Overlay>> overlays() const { return overlays_; }

  // User-location tracking.
  void setShowsUserLocation(bool shows);
  bool showsUserLocation() const { return showsUserLocation_; }
  std::optional<geo::Location> userLocation() const { return userLocation_; }
  void setDistanceFilter(double metres);
  double distanceFilter() const { return distanceFilter_; }

  // Conversions within the view's bounds.
  ui::Point convertCoordinate(Coordinate coordinate) const;
  Coordinate convertPoint(ui::Point point) const;

  // The town's names as they are drawn now: places first, then streets, each
  // where it covers no other name, no pin, view or dot over the map.
  std::vector<MapLabel> townLabels() const;
  // The same names as drawn, each marked as a place's or a street's.
  struct DrawnName {
    std::string text;
    ui::Rect frame;
    bool place = false;
  };
  std::vector<DrawnName> drawnNames() const;

  // A picture of the map as it is drawn now.
  std::shared_ptr<ui::Image> snapshot() const;

  void drawContent(ui::GraphicsContext& context) const override;
  void layoutSubviews() override;

 private:
  void placeAnnotationView(const std::shared_ptr<AnnotationView>& view);
  void annotationViewTapped(const std::shared_ptr<AnnotationView>& view);
  void userLocationArrived(const geo::Location& location);
  void drawTown(ui::GraphicsContext& context) const;
  void drawOverlay(ui::GraphicsContext& context, const std::shared_ptr<Overlay>& overlay) const;
  double metresToPoints(double metres) const;

  Delegate delegate_;
  Region region_;
  std::vector<std::shared_ptr<Annotation>> annotations_;
  std::map<const Annotation*, std::shared_ptr<AnnotationView>> views_;
  std::multimap<std::string, std::shared_ptr<AnnotationView>> reusable_;
  std::vector<std::shared_ptr<Annotation>> selected_;
  std::vector<std::shared_ptr<Overlay>> overlays_;
  bool showsUserLocation_ = false;
  double distanceFilter_ = kDefaultDistanceFilter;
  std::shared_ptr<geo::LocationManager> locationManager_;
  std::optional<geo::Location> userLocation_;
};

}  // namespace mapkit
