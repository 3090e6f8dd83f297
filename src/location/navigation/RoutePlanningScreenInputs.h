#pragma once

// Inputs of the route screens. RoutePlanningInputs: "选择路线"
// ("SVCPTranficSelect"): the destination (latitude, longitude; (0, 0) when
// not chosen), its name for the lower row (none: "输入终点") and the
// warned-location view that receives the chosen route (none: choosing only
// leaves). RoutePointInputs: the point selector ("SVMapNaviLocationSelect")
// of one row (`addressType` 0 start, 1 destination), handing its point back
// to the route screen `preCtl`. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "location/FloatPoint.h"
#include "platform/ui/controllers/ScreenName.h"

namespace ui {
class ViewController;
}

class RoutePlanningInputs {
 public:
  static inline const ui::ScreenName<RoutePlanningInputs> kScreen{"SVCPTranficSelect"};
  virtual ~RoutePlanningInputs() = default;

  FloatPoint startPoint, destancePoint;
  std::optional<std::string> destanceDis;
  std::weak_ptr<ui::ViewController> waring;
};

class RoutePointInputs {
 public:
  static inline const ui::ScreenName<RoutePointInputs> kScreen{"SVMapNaviLocationSelect"};
  virtual ~RoutePointInputs() = default;

  int addressType = 0;
  std::weak_ptr<ui::ViewController> preCtl;
};

// The saved places ("SVConllecttions", "我的收藏") offered to one row of the
// route screen (`addressType` 0 start, 1 destination): a chosen place goes
// to the route screen below it.
class SavedPlacesInputs {
 public:
  static inline const ui::ScreenName<SavedPlacesInputs> kScreen{"SVConllecttions"};
  virtual ~SavedPlacesInputs() = default;

  int addressType = 0;
};
