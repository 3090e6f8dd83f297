/*
 * Makes objects from class names: registerFactory() keeps one factory per name and create() runs
 * it. Names that a lookup misses or a registration refuses go into two bounded process-wide
 * records, which the take functions empty. The registry and each record have a mutex of their own.
 */
#include "platform/runtime/core/Object.h"

#include <cstdio>
#include <mutex>

#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/log/Log.h"

namespace rt {

namespace {

constexpr std::size_t kMissedNamesKept = 256;

struct ClassNameRecord {
  std::mutex mutex;  // guards names
  std::vector<std::string> names;
};

// Lookups may come from any thread until the process exits.
ClassNameRecord& missedClassNames() {
  // untilExit() keeps one object per type, so this local type is what separates the missed names
  // from the refused ones; with the plain base type both would share one record.
  struct Missed : ClassNameRecord {};
  return untilExit<Missed>();
}

// Lookups may come from any thread until the process exits.
ClassNameRecord& refusedRegistrations() {
  struct Refused : ClassNameRecord {};
  return untilExit<Refused>();
}

void record(ClassNameRecord& record, const std::string& name) {
  std::lock_guard lock(record.mutex);
  // At 256 names the oldest is dropped before the new one is added. Repeated names are not merged,
  // so each miss takes a place.
  if (record.names.size() == kMissedNamesKept) record.names.erase(record.names.begin());
  record.names.push_back(name);
}

std::vector<std::string> take(ClassNameRecord& record) {
  std::lock_guard lock(record.mutex);
  std::vector<std::string> names;
  // Copying and emptying happen under one lock, so no name is lost or handed out twice.
  names.swap(record.names);
  return names;
}

void recordMissedClassName(const std::string& name) { record(missedClassNames(), name); }
void recordRefusedRegistration(const std::string& name) { record(refusedRegistrations(), name); }

}  // namespace

void noteMissedClassName(const std::string& name) { recordMissedClassName(name); }
std::vector<std::string> takeMissedClassNames() { return take(missedClassNames()); }
std::vector<std::string> takeRefusedRegistrations() { return take(refusedRegistrations()); }

std::string Object::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + className() + ": " + address + ">";
}

ClassRegistry& ClassRegistry::shared() {
  static ClassRegistry registry;  // registrations are code, not state: never reset
  return registry;
}

bool ClassRegistry::registerFactory(const std::string& name, std::type_index origin, Factory factory) {
  {
    std::lock_guard lock(mutex_);
    auto it = factories_.find(name);
    if (it == factories_.end()) {
      factories_.emplace(name, Registration{origin, std::move(factory)});
      return true;
    }
    // The same origin again: the first factory stays and the new one is dropped.
    if (it->second.origin == origin) return true;
  }
  recordRefusedRegistration(name);
  Log::error("class registry: \"{}\" is registered already by another class; refused", name);
  return false;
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
      // This takes the record's mutex while mutex_ is held; nothing here takes the two in the
      // opposite order.
      recordMissedClassName(name);
      return nullptr;
    }
    // Copied so that the factory runs after the lock is released: a factory that calls create()
    // itself would otherwise deadlock, as the mutex is not recursive.
    factory = it->second.factory;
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
