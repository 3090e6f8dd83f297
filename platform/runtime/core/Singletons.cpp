#include "platform/runtime/core/Singletons.h"

#include <mutex>
#include <vector>

#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace {
// Lives for the whole process: threads of queues still running at exit may
// register hooks after static destruction has begun.
struct ResetHooks {
  std::mutex mutex;
  std::vector<std::function<void()>> hooks;  // guarded by mutex
};

std::mutex& hooksMutex() { return untilExit<ResetHooks>().mutex; }
std::vector<std::function<void()>>& hooks() { return untilExit<ResetHooks>().hooks; }
}  // namespace

void Singletons::registerReset(std::function<void()> hook) {
  std::lock_guard lock(hooksMutex());
  hooks().push_back(std::move(hook));
}

void Singletons::resetAll() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard lock(hooksMutex());
    run.swap(hooks());
  }
  for (auto it = run.rbegin(); it != run.rend(); ++it) (*it)();
}

}  // namespace rt
