/*
 * Keeps one mutex-guarded map from host to target and renders it as connect-to lines on request.
 */
#include "platform/net/http/HostAliases.h"

#include <map>
#include <mutex>

#include "platform/runtime/core/Singletons.h"

namespace net {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::string, std::string> targets;  // host to target
  bool resetRegistered = false;
};

Table& table() {
  static Table instance;
  return instance;
}

}  // namespace

void HostAliases::alias(const std::string& host, const std::string& target) {
  auto& t = table();
  std::lock_guard guard(t.mutex);
  t.targets[host] = target;
  // Registered with the first alias only. The callback clears the flag, so the first alias after a
  // reset registers again.
  if (!t.resetRegistered) {
    t.resetRegistered = true;
    rt::Singletons::registerReset([] {
      auto& t = table();
      std::lock_guard lock(t.mutex);
      t.targets.clear();
      t.resetRegistered = false;
    });
  }
}

void HostAliases::removeAll() {
  auto& t = table();
  std::lock_guard guard(t.mutex);
  t.targets.clear();
}

std::vector<std::string> HostAliases::connectToLines() {
  auto& t = table();
  std::lock_guard guard(t.mutex);
  std::vector<std::string> lines;
  // An alias of a.test to localhost gives "a.test::localhost:"; the empty port fields match any
  // port and leave it unchanged.
  for (const auto& [host, target] : t.targets) lines.push_back(host + "::" + target + ":");
  return lines;
}

}  // namespace net
