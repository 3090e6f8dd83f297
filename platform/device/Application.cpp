#include "platform/device/Application.h"

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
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
