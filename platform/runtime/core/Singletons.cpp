#include "platform/runtime/core/Singletons.h"

#include <mutex>
#include <vector>

namespace rt {
namespace {
// Both live for the whole process: threads of queues still running at exit may
// register hooks after static destruction has begun.
std::mutex& hooksMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<std::function<void()>>& hooks() {  // guarded by hooksMutex()
  static auto* h = new std::vector<std::function<void()>>;
  return *h;
}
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
