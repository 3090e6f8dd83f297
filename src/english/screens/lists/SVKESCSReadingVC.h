#pragma once

// SVKESCSReadingVC: the pupil's read-aloud homework list, a content screen of
// the student container ("同步跟读作业"). Until the homework area fills it, it
// lists no homework; its menu button slides it over the side menu.
// Made with ui::ViewController::make<SVKESCSReadingVC>(); main thread only.

#include "english/screens/lists/EnglishListScreen.h"

class SVKESCSReadingVC : public EnglishListScreen {
 public:
  std::string className() const override { return "SVKESCSReadingVC"; }

 protected:
  std::string listTitle() const override { return "同步跟读作业"; }
};
