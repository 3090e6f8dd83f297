#pragma once

// SVCPWarningLocation: "位置": one position on a full-screen map (a child's
// warned position from a location message, or a place sent in a chat),
// marked with its place text and time. A route handed back by a route
// screen (setRoute()) is drawn, with its two ends, each time this screen
// comes back into view. A call-out's route request opens the route screen
// towards the call-out's place.
//
// Made with ui::ViewController::make (also by class name, PlacePageInputs);
// owned by its navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/PlacePageInputs.h"
#include "location/FloatPoint.h"
#include "platform/runtime/core/Json.h"

class SVCSCPMapView;
class SVPlace;

class SVCPWarningLocation : public SVUIViewController, public PlacePageInputs {
 public:
  static constexpr const char* kDefaultTitle = "深圳市南山区桃源路";
  static constexpr const char* kUnknownTime = "07-21 21:32";
  ~SVCPWarningLocation() override;
  std::string className() const override { return "SVCPWarningLocation"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The route chosen on the route screen: its polyline text and its ends.
  void setRoute(const std::string& paths, FloatPoint start, FloatPoint end);
  void backTo();
  // A call-out's route request {"name", "latitude", "longitude"}: opens the
  // route screen towards it, answering here.
  void planRoute(const rt::Json& request);

  static std::string subtitleFor(std::int64_t time);

  const std::shared_ptr<SVCSCPMapView>& map() const { return map_; }
  const std::shared_ptr<SVPlace>& newPlace() const { return newPlace_; }
  const std::shared_ptr<SVPlace>& routeStart() const { return new1_; }
  const std::shared_ptr<SVPlace>& routeEnd() const { return new2_; }
  const std::optional<std::string>& paths() const { return paths_; }

 private:
  void drawRoute();

  std::shared_ptr<SVCSCPMapView> map_;
  std::shared_ptr<SVPlace> newPlace_, new1_, new2_;
  std::optional<std::string> paths_;
  FloatPoint drawStartPoint_, drawEndPoint_;
};
