#include "platform/runtime/core/Object.h"

#include <cstdio>
#include <mutex>

#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {

namespace {

constexpr std::size_t kMissedNamesKept = 256;

struct MissedClassNames {
  std::mutex mutex;  // guards names
  std::vector<std::string> names;
};

// Lookups may come from any thread until the process exits.
MissedClassNames& missedClassNames() { return untilExit<MissedClassNames>(); }

void recordMissedClassName(const std::string& name) {
  auto& missed = missedClassNames();
  std::lock_guard lock(missed.mutex);
  if (missed.names.size() == kMissedNamesKept) missed.names.erase(missed.names.begin());
  missed.names.push_back(name);
}

}  // namespace

std::vector<std::string> takeMissedClassNames() {
  auto& missed = missedClassNames();
  std::lock_guard lock(missed.mutex);
  std::vector<std::string> names;
  names.swap(missed.names);
  return names;
}

std::string Object::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + className() + ": " + address + ">";
}

ClassRegistry& ClassRegistry::shared() {
  static ClassRegistry registry;  // registrations are code, not state: never reset
  return registry;
}

void ClassRegistry::registerClass(const std::string& name, Factory factory) {
  std::lock_guard lock(mutex_);
  factories_[name] = std::move(factory);
}

bool ClassRegistry::isRegistered(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return factories_.count(name) != 0;
}

std::shared_ptr<Object> ClassRegistry::create(const std::string& name) const {
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    auto it = factories_.find(name);
    if (it == factories_.end()) {
      recordMissedClassName(name);
      return nullptr;
    }
    factory = it->second;
  }
  return factory();
}

std::vector<std::string> ClassRegistry::classNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (auto& [name, f] : factories_) names.push_back(name);
  return names;
}

}  // namespace rt
