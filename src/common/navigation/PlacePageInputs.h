#pragma once

// Inputs of the location area's screens that other areas open by class name.
// PlacePageInputs: the page that shows where a person was
// ("SVCPWarningLocation"): the place, who was there, its address and when
// (seconds since 1970). LocationPageInputs: the page that picks a place to
// send ("SVLocationViewController"); with `notifactionName` "SelectMapPoint"
// it hands the picked point (its `addressType` as "type") to the route
// screen instead of sending it, under `headTitle`; with "SeletPoint" it asks
// for a remark and hands the point, the remark and the point's address back
// with `indexPath` (a saved place being re-pointed). Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/scroll/IndexPath.h"

class PlacePageInputs {
 public:
  static inline const ui::ScreenName<PlacePageInputs> kScreen{"SVCPWarningLocation"};
  virtual ~PlacePageInputs() = default;

  double latitude = 0;
  double longitude = 0;
  int64_t userId = 0;
  std::string userName;
  std::string address;
  int64_t time = 0;
};

class LocationPageInputs {
 public:
  static inline const ui::ScreenName<LocationPageInputs> kScreen{"SVLocationViewController"};
  virtual ~LocationPageInputs() = default;

  std::optional<std::string> headTitle;  // none: "选择位置"
  std::string notifactionName;
  int addressType = 0;
  ui::IndexPath indexPath;
};
