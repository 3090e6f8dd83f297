/*
 * Holds one process-wide set of public-account hosts behind a mutex and builds URLs from it.
 * current() hands out a copy, so callers work without the lock, and each URL follows the latest
 * configure() or reset.
 */
#include "im/module/message/PublicAccountEndpoints.h"

#include <mutex>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct HostsSlot {
  std::mutex mutex;  // guards hosts
  PublicAccountEndpoints::Hosts hosts;
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.hosts = PublicAccountEndpoints::Hosts{};
  }};

  static HostsSlot& slot() {
    return rt::untilExit<HostsSlot>();
  }
};

}  // namespace

PublicAccountEndpoints::Hosts PublicAccountEndpoints::current() {
  auto& s = HostsSlot::slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.hosts;
}

void PublicAccountEndpoints::configure(Hosts hosts) {
  auto& s = HostsSlot::slot();
  // Armed before the lock is taken, because the hook's callback locks the same mutex.
  s.resetHook.arm();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.hosts = std::move(hosts);
}

std::string PublicAccountEndpoints::baseURL(std::uint16_t port) {
  return "http://" + current().host + ":" + std::to_string(port);
}

std::string PublicAccountEndpoints::fileAddress(const std::string& fileName) {
  return baseURL(current().filePort) + "/needdelfiles/2001/kelpa/" + fileName;
}
