#pragma once

// SVCutMapTestViewController: a red button that opens the map pictures'
// check (SVSkipViewController).
// No caller: kept as the entry of that check by eye. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/views/Button.h"

class SVCutMapTestViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVCutMapTestViewController"; }
  void viewDidLoad() override;
  void skip();

  const std::shared_ptr<ui::Button>& button() const { return button_; }

 private:
  std::shared_ptr<ui::Button> button_;
};
