/*
 * Keeps one shared set of public-account hosts and ports behind a mutex and builds addresses from
 * it. Readers get a copy, so a later configure() does not alter what they hold.
 */
#include "im/module/message/SVPublicAccountEndpoints.h"

#include <mutex>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct HostsSlot {
  std::mutex mutex;  // guards hosts
  SVPublicAccountEndpoints::Hosts hosts;
  // Puts the default hosts back. It locks the slot's mutex, which is not recursive, so it must not
  // run on a thread already holding it.
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.hosts = SVPublicAccountEndpoints::Hosts{};
  }};

  static HostsSlot& slot() {
    return rt::untilExit<HostsSlot>();
  }
};

}  // namespace

SVPublicAccountEndpoints::Hosts SVPublicAccountEndpoints::current() {
  auto& s = HostsSlot::slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.hosts;
}

void SVPublicAccountEndpoints::configure(Hosts hosts) {
  auto& s = HostsSlot::slot();
  s.resetHook.arm();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.hosts = std::move(hosts);
}

std::string SVPublicAccountEndpoints::baseURL(std::uint16_t port) {
  return "http://" + current().host + ":" + std::to_string(port);
}

std::string SVPublicAccountEndpoints::fileAddress(const std::string& fileName) {
  return baseURL(current().filePort) + "/needdelfiles/2001/kelpa/" + fileName;
}
