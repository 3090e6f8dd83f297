#include "platform/runtime/core/Object.h"

#include <cstdio>

namespace rt {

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
    if (it == factories_.end()) return nullptr;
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
