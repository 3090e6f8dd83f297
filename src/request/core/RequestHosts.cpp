#include "request/core/RequestHosts.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/net/http/HttpURL.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

// The host names of the configured addresses, parsed once per configuration:
// isOwnAddress is asked for every link of a rich text.
std::vector<std::string> ownHostsOf(const RequestHosts::Hosts& hosts) {
  std::vector<std::string> names;
  for (const auto& base : {hosts.apiBaseURL(), hosts.graphBaseURL, hosts.avatarBaseURL, hosts.uploadBaseURL,
                           hosts.registrationBaseURL, "http://" + hosts.webHost}) {
    if (std::string name = net::hostOfURL(base); !name.empty()) names.push_back(std::move(name));
  }
  return names;
}

struct HostsSlot {
  std::mutex mutex;  // guards everything below
  RequestHosts::Hosts hosts;
  std::vector<std::string> ownHosts = ownHostsOf(hosts);
  // The last URL asked about and the answer: each request of a kind asks
  // about the same address, and the parse is most of the answer's cost.
  std::string lastURL;
  bool lastOwn = false;
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.hosts = RequestHosts::Hosts{};
    s.ownHosts = ownHostsOf(s.hosts);
    s.lastURL.clear();
    s.lastOwn = false;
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
  std::vector<std::string> ownHosts = ownHostsOf(hosts);
  std::lock_guard<std::mutex> guard(s.mutex);
  s.hosts = std::move(hosts);
  s.ownHosts = std::move(ownHosts);
  s.lastURL.clear();
  s.lastOwn = false;
}

bool RequestHosts::isOwnAddress(std::string_view url) {
  auto& s = HostsSlot::slot();
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (url == s.lastURL) return s.lastOwn;
  }
  const std::string host = net::hostOfURL(url);
  std::lock_guard<std::mutex> guard(s.mutex);
  const bool own = !host.empty() && std::find(s.ownHosts.begin(), s.ownHosts.end(), host) != s.ownHosts.end();
  s.lastURL = url;
  s.lastOwn = own;
  return own;
}
