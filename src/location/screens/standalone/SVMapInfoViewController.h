#pragma once

// SVMapInfoViewController: one location on a map of its own, marked by a
// plain pin, over a region ten times the screen wide.
// No caller: kept as the plain view of a position that a later opener sets
// through `mapInfoDic` {"dLatitude", "dLongitude"} before showing it.
// Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/runtime/core/Json.h"

class SVCSCPMapView;
class SVPlace;

class SVMapInfoViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVMapInfoViewController"; }
  void viewDidLoad() override;

  void setMapInfoDic(rt::Json info) { mapInfoDic_ = std::move(info); }
  const rt::Json& mapInfoDic() const { return mapInfoDic_; }

  const std::shared_ptr<SVCSCPMapView>& mapView() const { return mapView_; }
  const std::shared_ptr<SVPlace>& place() const { return place_; }

 private:
  rt::Json mapInfoDic_ = rt::Json::object();
  std::shared_ptr<SVCSCPMapView> mapView_;
  std::shared_ptr<SVPlace> place_;
};
