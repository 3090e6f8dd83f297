#pragma once

// SVCSBaseMapViewController: an empty screen of the location area.
// No caller: kept as the plain base a map screen of the area may start from.
// Main thread only.

#include <string>

#include "common/base/SVUIViewController.h"

class SVCSBaseMapViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVCSBaseMapViewController"; }
};
