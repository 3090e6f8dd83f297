#include "platform/runtime/core/Singletons.h"

#include <mutex>
#include <vector>

namespace rt {
namespace {
std::mutex& hooksMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& hooks() {  // guarded by hooksMutex()
  static std::vector<std::function<void()>> h;
  return h;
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
