#pragma once

// SVLocationModel: a position with its address: the full address, the short
// one (after the city) and the points of interest found around it.

#include <string>
#include <vector>

#include "platform/map/SearchTypes.h"

struct SVLocationModel {
  mapkit::Coordinate laction;
  std::string address;
  std::string brefAddress;
  std::vector<mapkit::Poi> extensionInfo;
};
