/*
 * Keeps one process-wide set of hosts behind a mutex and hands out copies of it. While nothing is
 * configured, the set is derived from RequestHosts at each call and not stored, so it follows
 * later changes there.
 */
#include "english/session/EnglishHosts.h"

#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "request/core/RequestHosts.h"

namespace {

struct EnglishHostsSlot {
  std::mutex mutex;  // guards hosts
  std::optional<EnglishHosts::Hosts> hosts;
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.hosts.reset();
  }};

  static EnglishHostsSlot& slot() { return rt::untilExit<EnglishHostsSlot>(); }
};

}  // namespace

EnglishHosts::Hosts EnglishHosts::current() {
  auto& s = EnglishHostsSlot::slot();
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.hosts) return *s.hosts;
  }
  const std::string base = RequestHosts::current().apiBaseURL();
  return Hosts{base, base, base + kAddressPagePath, base};
}

void EnglishHosts::configure(Hosts hosts) {
  auto& s = EnglishHostsSlot::slot();
  // Armed before the mutex is taken, as the hook's callback locks the same mutex.
  s.resetHook.arm();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.hosts = std::move(hosts);
}
