#pragma once

// SVLocationModel: a position with its address: the full address, the short
// one (after the city), the city and the points of interest found around it;
// also a footprint (user, time, address type) and a range (radius).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/map/SearchTypes.h"

struct SVLocationModel {
  std::int64_t userId = 0;
  double time = 0;  // seconds since 1970
  mapkit::Coordinate laction;
  std::string address;
  std::string brefAddress;
  std::string city;
  std::vector<mapkit::Poi> extensionInfo;
  std::int32_t radius = 0;  // metres
  std::int32_t type = 0;    // the address type of a footprint
};
