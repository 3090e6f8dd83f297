#pragma once

// SVMapRequestController: the location client the child-location home uses
// for a child's last position; it adds sample positions for two children.

#include <memory>
#include <vector>

#include "location/SVLocationModel.h"
#include "location/api/SVCPOutPut.h"

class SVMapRequestController : public SVCPOutPut {
 public:
  static std::shared_ptr<SVMapRequestController> create();

  // Two lists of five positions near (22.632969, 114.03754), each shifted by
  // a random 0 to 9 thousandths of a degree, at single precision.
  // No caller: kept as sample data for trying the home without the service.
  static std::vector<std::vector<SVLocationModel>> requestBackUsersLocations();
};
