#pragma once

// SVCSMapRegion: "安全范围": the safe range a parent draws around a bound
// child: the map with the child's position and the saved range (the ranges
// the user drew, the child's last one), a centre chosen by long press, by a
// place search or by going back to the own position, a radius from the
// panel, and "确定", which saves the range and leaves once the service
// answered. "返回" leaves without saving.
//
// Requests go through ChildLocationManager. Made with ui::ViewController::make
// (also by class name); owned by its navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "location/CPMapViewDelegate.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "location/screens/saferange/MapRegionValueChange.h"
#include "platform/runtime/core/Json.h"

class SVCSCPMapView;
class SVMapRegionRuleView;
class SVMapScaleButtonView;
class SVMapSearchManager;
class SVPlace;
namespace ui {
class Button;
}

class SVCSMapRegion : public SVUIViewController,
                      public MapRegionInputs,
                      public MapRegionValueChange,
                      public CPMapViewDelegate {
 public:
  static constexpr double kRegionNorthSouth = 2800;
  static constexpr double kRegionEastWest = 4000;

  std::string className() const override { return "SVCSMapRegion"; }
  void viewDidLoad() override;

  void getSafeRegion();
  // The child's marker with `subtitle`, around the saved range when known.
  void showChild(const std::string& subtitle);
  void backToUserLocation();
  void saveRegion();
  void backTo();

  void sliderValueChange(unsigned metres) override;
  void searchPlace(const std::string& text) override;
  void resiverResponce(SVMapSearchManager& manager);
  void mapViewDidChangeCurrentLocation(SVCSCPMapView& map, const SVLocationModel& location) override;

  const std::optional<rt::Json>& readRegionSetting() const { return readRegionSetting_; }
  unsigned distance() const { return distance_; }
  const std::shared_ptr<SVCSCPMapView>& myMap() const { return myMap_; }
  const std::shared_ptr<SVMapRegionRuleView>& rule() const { return rule_; }
  const std::shared_ptr<SVPlace>& newSearchPlace() const { return newSearchPlace_; }
  const std::shared_ptr<ui::Button>& locateButton() const { return locateButton_; }

 private:
  int childId() const;

  std::optional<rt::Json> readRegionSetting_;
  unsigned distance_ = 0;
  std::shared_ptr<SVCSCPMapView> myMap_;
  std::shared_ptr<SVMapRegionRuleView> rule_;
  std::shared_ptr<SVMapScaleButtonView> scaleView_;
  std::shared_ptr<ui::Button> locateButton_;
  std::shared_ptr<SVMapSearchManager> mager_;
  std::shared_ptr<SVPlace> newSearchPlace_;
  std::string searchedText_;
};
