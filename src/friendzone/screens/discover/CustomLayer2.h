#pragma once

// CustomLayer2: the second ring of the loading spinner; the same arcs as
// CustomLayer.

#include <string>

#include "friendzone/screens/discover/CustomLayer.h"

class CustomLayer2 : public CustomLayer {
 public:
  std::string className() const override { return "CustomLayer2"; }
};
