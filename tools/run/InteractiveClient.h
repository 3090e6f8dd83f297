#pragma once

// The client as a person uses it: launched through the application delegate
// (so the login screen comes first) against the hosts of a run
// configuration, then shown in a desktop window or driven from the terminal
// with ui::ScreenScript commands (from a script file or typed line by line).
// The window going to the background or coming back, and the terminal's
// "background" and "foreground" commands, reach the application delegate's
// lifecycle calls. The command "mic FILE" (and the option's files) feed a
// WAV or MP3 file to the microphone as its next recording; "wait-bound S"
// lets "wait" and "gone" wait up to S seconds; "wait-view CLASS" and
// "wait-image NAME" wait for a view of the class or showing the image;
// "echo TEXT" says the text (a mark for whoever reads the output). At the end the chat store's queued writes are waited for
// and the IM link is closed.
//
// Runs on the main thread, once per process (the client keeps one session
// per process).

#include <optional>
#include <string>
#include <vector>

#include "platform/location/LocationManager.h"

#include "tools/run/DemoWorld.h"
#include "tools/run/RunConfig.h"

namespace run {

struct InteractiveOptions {
  RunConfig config;
  std::string scriptPath;  // commands from this file; a failing command ends the run with 1
  bool repl = false;       // commands typed on standard input
  bool window = false;     // a desktop window (with a script: the script drives the window)
  // Signed in through the login screen when the phone has no user yet.
  std::optional<DemoAccount> signIn;
  // The phone's name and the demo school's people: the window's title names
  // the person signed in (or about to be) and the account.
  std::string phone;
  std::vector<DemoPerson> people;
  // The track the phone's position follows from the launch on; none, no position.
  std::optional<std::vector<geo::ScriptedFix>> track;
  // Whoever signs in shares the phone's position (PositionSharing).
  bool sharePosition = false;
  // WAV or MP3 files the microphone hears as its next recordings, in order.
  std::vector<std::string> microphoneFiles;
};

// 0 when the run ended normally (window closed, "quit", end of input), 1
// when a script command failed, 2 when the window or script could not open.
int runInteractiveClient(const InteractiveOptions& options);

// The window's title: the person of the user signed in, else of the account
// about to sign in, as "name · account"; a phone with nobody to name is
// titled by its own name.
std::string windowTitle(const InteractiveOptions& options, const std::optional<std::string>& userId);

// Whether a display is there for a desktop window (DISPLAY or WAYLAND_DISPLAY set).
bool displayAvailable();

}  // namespace run
