#pragma once

// CustomLayer3: the third ring of the loading spinner: four 60° arcs with 30°
// gaps on the diagonals.

#include <string>

#include "friendzone/screens/discover/CustomLayer.h"

class CustomLayer3 : public CustomLayer {
 public:
  std::string className() const override { return "CustomLayer3"; }
  Arcs arcs() const override { return {{{195, 255}, {285, 345}, {15, 75}, {105, 165}}}; }
};
