#pragma once

// ClientLifecycle: hands the application's going to the background and
// coming back to the application delegate, once per change (a window reports
// both gaining focus and being restored). Going: the will-resign-active call
// when the delegate has one, then applicationDidEnterBackground; coming back:
// the will-enter-foreground call when it has one, then
// applicationDidBecomeActive. Starts active. Main thread only.

#include <memory>

class SVAppDelegate;

namespace run {

class ClientLifecycle {
 public:
  explicit ClientLifecycle(std::shared_ptr<SVAppDelegate> app) : app_(std::move(app)) {}

  void setActive(bool active);
  bool isActive() const { return active_; }

 private:
  std::shared_ptr<SVAppDelegate> app_;
  bool active_ = true;
};

}  // namespace run
