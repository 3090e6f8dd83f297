#pragma once

// SVSelectChiren: an empty screen titled "选择绑定子女".
// No caller: kept because the binding picker may take its place as a
// standalone choice of the children to bind. Main thread only.

#include <string>

#include "common/base/SVUIViewController.h"

class SVSelectChiren : public SVUIViewController {
 public:
  std::string className() const override { return "SVSelectChiren"; }
  void viewDidLoad() override;

  int pushType = 0;
};
