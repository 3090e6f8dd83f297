#pragma once

// AJKDetailViewController: a plain screen whose view has a white background
// and nothing else. No caller: kept because detail screens may start from it.
// Main thread only.

#include "platform/ui/controllers/ViewController.h"

class AJKDetailViewController : public ui::ViewController {
 public:
  std::string className() const override { return "AJKDetailViewController"; }
  void viewDidLoad() override;
};
