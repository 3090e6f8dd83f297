#pragma once

// SVCSAppDelegate: the English module run as an application of its own. At
// launch it prepares the address database in Documents, signs the newest
// saved user in again (its token, open id, school, id, name and role into
// the module session, the container of its role as the root) or shows the
// module login, under the welcome view (SVKEHWellcomView) the first time
// the module runs; the first time the application becomes active it starts
// the version check. The client itself starts the main application's delegate:
// nothing in it makes this one.
//
// One per application run; main thread only.

#include <memory>
#include <string>

#include "english/screens/standalone/SVKEHWellcomView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"

class SVKEUpDateVersion;

class SVCSAppDelegate : public SVHWellcomViewDelegate {
 public:
  static constexpr const char* kAddressDatabase = "KEaddress.db";
  // Set once a welcome has been shown, by this delegate or the welcome screen.
  static constexpr const char* kWelcomedKey = "wellcom";

  SVCSAppDelegate() = default;
  SVCSAppDelegate(const SVCSAppDelegate&) = delete;
  SVCSAppDelegate& operator=(const SVCSAppDelegate&) = delete;
  // The welcome views it showed forget it.
  ~SVCSAppDelegate() override;

  // The launch sequence on the given window; answers true.
  bool didFinishLaunchingWithOptions(std::shared_ptr<ui::Window> window);
  // Starts the version check once per run.
  void applicationDidBecomeActive();
  // The welcome pages are done: every welcome view on the window goes and
  // the module login becomes the root.
  void wellconUnlockerView() override;

  std::string client_id() const { return "544943"; }
  const std::shared_ptr<ui::Window>& window() const { return window_; }
  const std::shared_ptr<SVKEUpDateVersion>& updateVersion() const { return updateVersion_; }

 private:
  // A navigation controller with a hidden bar around the screen.
  static std::shared_ptr<ui::NavigationController> rootAround(const std::shared_ptr<ui::ViewController>& screen);

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<SVKEUpDateVersion> updateVersion_;
};
