#pragma once

// SVCSAppDelegate: the English module run as an application of its own. At
// launch it prepares the address database in Documents, signs the newest
// saved user in again (its token, open id, school, id, name and role into
// the module session, the container of its role as the root) or shows the
// module login; the first time the application becomes active it starts the
// version check. The client itself starts the main application's delegate:
// nothing in it makes this one.
//
// One per application run; main thread only.

#include <memory>
#include <string>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"

class SVKEUpDateVersion;

class SVCSAppDelegate {
 public:
  static constexpr const char* kAddressDatabase = "KEaddress.db";

  // The launch sequence on the given window; answers true.
  bool didFinishLaunchingWithOptions(std::shared_ptr<ui::Window> window);
  // Starts the version check once per run.
  void applicationDidBecomeActive();
  // The welcome pages are done: the module login becomes the root.
  void wellconUnlockerView();

  std::string client_id() const { return "544943"; }
  const std::shared_ptr<ui::Window>& window() const { return window_; }
  const std::shared_ptr<SVKEUpDateVersion>& updateVersion() const { return updateVersion_; }

 private:
  // A navigation controller with a hidden bar around the screen.
  static std::shared_ptr<ui::NavigationController> rootAround(const std::shared_ptr<ui::ViewController>& screen);

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<SVKEUpDateVersion> updateVersion_;
};
