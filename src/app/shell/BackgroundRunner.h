#pragma once

// BackgroundRunner: keeps the application turning in the background. run()
// begins a background task whose expiration calls hold(), which keeps the
// main run loop turning (a second at a time) until stop(); entering the
// foreground calls stop(). Nothing in the application calls run().
//
// One per process (shared()), reset with the singletons. Main thread only.

#include <memory>

#include "platform/device/Application.h"

class BackgroundRunner {
 public:
  static BackgroundRunner& shared();

  // No caller: kept because it is how a feature asks for background time.
  void run();
  void hold();
  void stop() { holding_ = false; }
  bool holding() const { return holding_; }

 private:
  bool holding_ = false;
  device::Application::BackgroundTaskIdentifier task_ = device::Application::kInvalidBackgroundTask;
};
