/*
 * Answers the web hosts from one process-wide slot, or works them out from RequestHosts while the
 * slot is empty. The defaults are built anew on each call and not stored, so they follow later
 * changes there.
 */
#include "apps/appcentre/WebAppHosts.h"

#include <mutex>
#include <optional>

#include "platform/runtime/core/UntilExit.h"
#include "request/core/RequestHosts.h"

namespace {

struct HostsSlot {
  std::mutex mutex;  // guards configured
  std::optional<WebAppHosts::Hosts> configured;
};

std::string withoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

WebAppHosts::Hosts WebAppHosts::current() {
  auto& slot = rt::untilExit<HostsSlot>();
  {
    // The lock covers only the copy and is released before RequestHosts is asked.
    std::lock_guard lock(slot.mutex);
    if (slot.configured) return *slot.configured;
  }
  const auto request = RequestHosts::current();
  const std::string web = "http://" + request.webHost + ":" + std::to_string(request.webPort);
  return {web, withoutTrailingSlash(request.graphBaseURL), web};
}

void WebAppHosts::configure(Hosts hosts) {
  auto& slot = rt::untilExit<HostsSlot>();
  std::lock_guard lock(slot.mutex);
  // Stored as given, without trimming, so the caller must leave off the final slash.
  slot.configured = std::move(hosts);
}

void WebAppHosts::reset() {
  auto& slot = rt::untilExit<HostsSlot>();
  std::lock_guard lock(slot.mutex);
  slot.configured.reset();
}
