#pragma once

// SVFDFindViewController: the discover screen, the fourth tab's screen. For
// now it is the screen and its title (set by the root screen); the friend
// zone's entries come with the friend-zone pages.
//
// Made with ui::ViewController::make<SVFDFindViewController>() (also by class
// name); owned by its tab's navigation controller. Main thread only.

#include <string>

#include "common/base/SVUIViewController.h"

class SVFDFindViewController : public SVUIViewController {
 public:
  std::string className() const override { return "SVFDFindViewController"; }
};
