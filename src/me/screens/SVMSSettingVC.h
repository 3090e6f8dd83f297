#pragma once

// SVMSSettingVC: the me screen, the fifth tab's screen. For now it is the
// screen and its title (set by the root screen); the profile and settings
// come with the me pages.
//
// Made with ui::ViewController::make<SVMSSettingVC>() (also by class name);
// owned by its tab's navigation controller. Main thread only.

#include <string>

#include "common/base/SVUIViewController.h"

class SVMSSettingVC : public SVUIViewController {
 public:
  std::string className() const override { return "SVMSSettingVC"; }
};
