#pragma once

// device::Application: what the shared application of a phone offers the
// shell and this machine lacks: the idle timer switch, the application state
// (active, inactive, background; set by the lifecycle calls, each change
// posted under the platform's notification name), opening a link
// with the system, and background tasks with an expiration handler.
//
// Opening a link goes to the opener installed by the program (the desktop's
// one, when the run command installs it); without an opener nothing opens and
// openURL answers false. Every link asked for is recorded (openedURLs) for
// tests. The background time of this machine never runs out by itself:
// expireBackgroundTasks() is the system saying it did (a test hook).
//
// One per process (shared()), reset with the singletons. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace device {

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

class Application {
 public:
  using BackgroundTaskIdentifier = long;
  static constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;
  using URLOpener = std::function<bool(const std::string& url)>;

  static Application& shared();

  // The system version the client runs as ("8.0": the layouts of version 7
  // on); tests set an older one.
  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

  // Posted (no object) on the change of state they name: active to
  // inactive, inactive to background, background to inactive, inactive to
  // active.
  static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
  static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
  static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
  static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

  ApplicationState applicationState() const { return state_; }
  void setApplicationState(ApplicationState state);

  // Records the link, then hands it to the opener; false without one or when
  // the opener refuses it.
  bool openURL(const std::string& url);
  void setURLOpener(URLOpener opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& openedURLs() const { return opened_; }

  BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
  void endBackgroundTask(BackgroundTaskIdentifier identifier);
  std::size_t backgroundTaskCount() const { return tasks_.size(); }
  // Runs the expiration handler of every running task (oldest first).
  void expireBackgroundTasks();

 private:
  std::string systemVersion_ = "8.0";
  bool idleTimerDisabled_ = false;
  ApplicationState state_ = ApplicationState::Inactive;
  URLOpener opener_;
  std::vector<std::string> opened_;
  std::map<BackgroundTaskIdentifier, std::function<void()>> tasks_;
  BackgroundTaskIdentifier nextTask_ = 1;
};

}  // namespace device
