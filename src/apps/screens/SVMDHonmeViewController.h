#pragma once

// SVMDHonmeViewController: the study desk, the first tab's screen. For now it
// is the screen, its title (set by the root screen) and the IM connection
// state at the left of its bar; the desk's applications come with the app
// centre.
//
// Made with ui::ViewController::make<SVMDHonmeViewController>() (also by
// class name); owned by its tab's navigation controller. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ConnectionStateRelay.h"

class SVMDHonmeViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVMDHonmeViewController"; }
  void init() override;

 private:
  std::unique_ptr<ConnectionStateRelay> linkStatus_;
};
