#pragma once

// MapRegionValueChange: what the safe-range panel tells its screen: a radius
// was chosen (metres), or a place is to be looked up.

#include <string>

class MapRegionValueChange {
 public:
  virtual ~MapRegionValueChange() = default;
  virtual void sliderValueChange(unsigned metres) = 0;
  virtual void searchPlace(const std::string& /*text*/) {}
};
