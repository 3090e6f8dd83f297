/*
 * Holds one optional set of video addresses for the process and derives a default set from the
 * request hosts while none is configured. A configured set replaces the defaults whole, so its
 * empty fields aren't filled in.
 */
#include "apps/appcentre/PortalVideoHosts.h"

#include <mutex>
#include <optional>

#include "platform/runtime/core/UntilExit.h"
#include "request/core/RequestHosts.h"

namespace {

struct PortalVideoHostsSlot {
  std::mutex mutex;  // guards configured
  std::optional<PortalVideoHosts::Hosts> configured;
};

}  // namespace

PortalVideoHosts::Hosts PortalVideoHosts::current() {
  auto& slot = rt::untilExit<PortalVideoHostsSlot>();
  {
    // The lock ends with this block, so RequestHosts is asked without holding the mutex.
    std::lock_guard lock(slot.mutex);
    if (slot.configured) return *slot.configured;
  }
  const auto request = RequestHosts::current();
  const std::string web = "http://" + request.webHost + ":" + std::to_string(request.webPort);
  return {web, web, "http://" + request.webHost + ":8088/video/update", kDefaultAccessId, kDefaultSidSuffix};
}

void PortalVideoHosts::configure(Hosts hosts) {
  auto& slot = rt::untilExit<PortalVideoHostsSlot>();
  std::lock_guard lock(slot.mutex);
  slot.configured = std::move(hosts);
}

void PortalVideoHosts::reset() {
  auto& slot = rt::untilExit<PortalVideoHostsSlot>();
  std::lock_guard lock(slot.mutex);
  slot.configured.reset();
}
