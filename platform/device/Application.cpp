/*
 * Holds the process's one application object and plays the system's part around it: state changes
 * become notifications, links go to an installed opener, and background tasks sit in a map until
 * they are ended. Expiring runs the handlers but leaves the entries, so a task still counts until
 * endBackgroundTask is called for it.
 */
#include "platform/device/Application.h"

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"

namespace device {

Application& Application::shared() {
  struct Holder {
    Application application;
    rt::ResetHook hook{[this] { application = Application(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.application;
}

void Application::setApplicationState(ApplicationState state) {
  // A jump between active and background passes through inactive, with both
  // notifications.
  auto& center = rt::NotificationCenter::defaultCenter();
  // Each pass takes one step and posts it after state_ has changed. From Active to Background, the
  // first pass goes to Inactive and the second to Background; an equal state posts nothing.
  while (state_ != state) {
    const char* name = nullptr;
    if (state_ == ApplicationState::Active) {
      state_ = ApplicationState::Inactive;
      name = kWillResignActiveNotification;
    } else if (state_ == ApplicationState::Background) {
      state_ = ApplicationState::Inactive;
      name = kWillEnterForegroundNotification;
    } else {
      state_ = state;
      name = state == ApplicationState::Active ? kDidBecomeActiveNotification : kDidEnterBackgroundNotification;
    }
    center.postNotificationName(name);
  }
}

bool Application::openURL(const std::string& url) {
  opened_.push_back(url);
  if (!opener_) {
    rt::Log::info("Application: no opener for {}", url);
    return false;
  }
  return opener_(url);
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  const BackgroundTaskIdentifier identifier = nextTask_++;
  tasks_[identifier] = std::move(expirationHandler);
  return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) { tasks_.erase(identifier); }

void Application::expireBackgroundTasks() {
  // The identifiers are copied because handlers may change the map. A task ended by an earlier
  // handler is then not found and is skipped.
  std::vector<BackgroundTaskIdentifier> running;
  for (const auto& [identifier, handler] : tasks_) running.push_back(identifier);
  for (auto identifier : running) {
    auto found = tasks_.find(identifier);
    if (found == tasks_.end() || !found->second) continue;
    // Moved out first: the handler usually ends its own task.
    auto handler = std::move(found->second);
    handler();
  }
}

}  // namespace device
