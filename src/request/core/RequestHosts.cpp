#include "request/core/RequestHosts.h"

#include <mutex>

#include "platform/net/http/HttpURL.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct HostsSlot {
  std::mutex mutex;  // guards hosts
  RequestHosts::Hosts hosts;
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.hosts = RequestHosts::Hosts{};
  }};

  static HostsSlot& slot() {
    return rt::untilExit<HostsSlot>();
  }
};

}  // namespace

std::string RequestHosts::Hosts::apiBaseURL() const { return "http://" + apiHost + ":" + std::to_string(apiPort); }

RequestHosts::Hosts RequestHosts::current() {
  auto& s = HostsSlot::slot();
  std::lock_guard<std::mutex> guard(s.mutex);
  return s.hosts;
}

void RequestHosts::configure(Hosts hosts) {
  auto& s = HostsSlot::slot();
  s.resetHook.arm();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.hosts = std::move(hosts);
}

bool RequestHosts::isOwnAddress(std::string_view url) {
  const std::string host = net::hostOfURL(url);
  if (host.empty()) return false;
  const Hosts hosts = current();
  for (const auto& base : {hosts.apiBaseURL(), hosts.graphBaseURL, hosts.avatarBaseURL, hosts.uploadBaseURL,
                           hosts.registrationBaseURL, "http://" + hosts.webHost}) {
    if (net::hostOfURL(base) == host) return true;
  }
  return false;
}
