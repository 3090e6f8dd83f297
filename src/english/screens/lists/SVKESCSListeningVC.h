#pragma once

// SVKESCSListeningVC: the pupil's listening and speaking mock-exam homework list, a content screen of
// the student container ("听说模考作业"). Until the homework area fills it, it
// lists no homework; its menu button slides it over the side menu.
// Made with ui::ViewController::make<SVKESCSListeningVC>(); main thread only.

#include "english/screens/lists/EnglishListScreen.h"

class SVKESCSListeningVC : public EnglishListScreen {
 public:
  std::string className() const override { return "SVKESCSListeningVC"; }
  // Stops the teacher's remark the list plays; it plays none yet.
  void stopTheVideo() {}
 protected:
  std::string listTitle() const override { return "听说模考作业"; }
};
