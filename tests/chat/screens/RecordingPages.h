#pragma once

// Screens of areas still to come that the chat screens open by name: one
// recording page, registered under each of their names by one function, so
// that every chat test shares the same registration. It takes every inputs
// interface those openers fill; a test reads what its opener handed over.
// Names that some area already builds are never registered here: the
// drawing screen, the camera, the favourites and the location pages are
// installed as they are.

#include <string>
#include <utility>

#include "chat/screens/CameraScreenInputs.h"
#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/input/InputOpenedScreens.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "common/navigation/LinkPageInputs.h"
#include "platform/ui/controllers/ViewController.h"

namespace chat_test {

class RecordingPage : public ui::ViewController,
                      public GraffitiScreenInputs,
                      public CameraScreenInputs,
                      public FriendZoneShareInputs,
                      public LinkPageInputs {
 public:
  explicit RecordingPage(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }
  // Fields that several interfaces have are the drawing screen's here; a
  // test reaches the others through their interface.
  using GraffitiScreenInputs::delegate;
  using GraffitiScreenInputs::type;

 private:
  std::string name_;
};

// Registers the recording page under every unbuilt name the chat opens.
void registerRecordingPages();

}  // namespace chat_test
