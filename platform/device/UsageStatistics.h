#pragma once

// device::UsageStatistics: the usage-statistics and crash-report kit started
// at launch. This machine has no statistics service: the kit keeps its
// settings and, once started, counts the sessions it would report (a new one
// at start and whenever the application comes back after more than the
// session resume interval in the background). Tests read what it was given.
//
// One default instance (defaultInstance()), reset with the singletons. Main
// thread only; nothing fails.

#include <string>

namespace device {

class UsageStatistics {
 public:
  struct Settings {
    bool logCrashes = false;
    std::string channelId;
    int logStrategy = 0;
    double logSendInterval = 0;
    bool sendsOnlyOverWifi = false;
    double sessionResumeInterval = 30;
  };

  static UsageStatistics& defaultInstance();

  void setEnabledLogCrashes(bool on) { settings_.logCrashes = on; }
  void setChannelId(const std::string& channel) { settings_.channelId = channel; }
  void setLogStrategy(int strategy) { settings_.logStrategy = strategy; }
  void setLogSendInterval(double seconds) { settings_.logSendInterval = seconds; }
  void setSendsOnlyOverWifi(bool only) { settings_.sendsOnlyOverWifi = only; }
  void setSessionResumeInterval(double seconds) { settings_.sessionResumeInterval = seconds; }
  // Starts the kit for the application id; a second start changes nothing.
  void startWithAppId(const std::string& appId);

  // The application went to the background / came back, at `now` (seconds).
  void applicationDidEnterBackground(double now);
  void applicationWillEnterForeground(double now);

  const Settings& settings() const { return settings_; }
  bool isStarted() const { return !appId_.empty(); }
  const std::string& appId() const { return appId_; }
  int sessionCount() const { return sessions_; }

 private:
  Settings settings_;
  std::string appId_;
  int sessions_ = 0;
  double backgroundSince_ = -1;
};

}  // namespace device
