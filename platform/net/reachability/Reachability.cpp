/*
 * Answers reachability queries from an override, a cached probe or a fresh probe, in that order,
 * and reports changes while a notifier runs. Queries, polls and woken watchers all meet in
 * flags(); recheck() compares its result with the last one notified. The override table is shared
 * by all instances and holds the watchers weakly, so watching keeps none alive. Each instance's
 * mutex_ and the table's mutex are taken one after the other, not nested, and neither is held
 * during a probe or a changed block.
 */
#include "platform/net/reachability/Reachability.h"

#include <map>
#include <vector>

#include "platform/net/reachability/ReachabilityProbe.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/core/UntilExit.h"

namespace net {
namespace {

// The answers tests set, and the reachabilities that watch, so that a new
// answer reaches them at once.
struct Overrides {
  std::mutex mutex;  // guards everything below
  std::optional<NetworkStatus> everyHost;
  std::map<std::string, NetworkStatus> byHost;
  std::vector<std::weak_ptr<Reachability>> watchers;
};

struct OverridesSlot {
  Overrides overrides;
  // Declared after overrides, so the hook is destroyed first and its captured pointer does not
  // outlive the table it clears.
  rt::ResetHook resetHook{[this] {
    std::lock_guard lock(overrides.mutex);
    overrides.everyHost.reset();
    overrides.byHost.clear();
    overrides.watchers.clear();
  }};
};

Overrides& overrides() {
  auto& slot = rt::untilExit<OverridesSlot>();
  slot.resetHook.arm();
  return slot.overrides;
}

std::optional<std::uint32_t> overriddenFlags(const std::string& hostName) {
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  std::optional<NetworkStatus> status = o.everyHost;
  // A host's own entry beats the general one. With everyHost NotReachable and "a.com" set to
  // ReachableViaWiFi, "a.com" gets 2 and other names get 0. An instance without a host name sees
  // just the general answer.
  if (auto found = o.byHost.find(hostName); !hostName.empty() && found != o.byHost.end()) status = found->second;
  if (!status) return std::nullopt;
  switch (*status) {
    case NetworkStatus::NotReachable:
      // Zero flags are still an answer; nullopt would let the real probe decide.
      return 0u;
    case NetworkStatus::ReachableViaWiFi:
      return Reachability::kFlagReachable;
    case NetworkStatus::ReachableViaWWAN:
      return Reachability::kFlagReachable | Reachability::kFlagIsWWAN;
  }
  return std::nullopt;
}

// Strong references are gathered under the lock and released after it, so an instance whose last
// owner leaves meanwhile is not destroyed with the table locked. The queued work holds weak
// references and skips instances gone by then.
void wakeWatchers() {
  std::vector<std::shared_ptr<Reachability>> alive;
  {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    std::erase_if(o.watchers, [](const std::weak_ptr<Reachability>& w) { return w.expired(); });
    for (auto& watcher : o.watchers) {
      if (auto r = watcher.lock()) alive.push_back(std::move(r));
    }
  }
  for (auto& reachability : alive) {
    rt::globalQueue()->async([weak = std::weak_ptr<Reachability>(reachability)] {
      if (auto r = weak.lock()) r->recheck();
    });
  }
}

}  // namespace

Reachability::Reachability(Key, std::string hostName, std::uint16_t port)
    : hostName_(std::move(hostName)), port_(port) {}

Reachability::~Reachability() {
  if (pollTimer_) pollTimer_->invalidate();
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName, std::uint16_t port) {
  return std::make_shared<Reachability>(Key{}, std::move(hostName), port);
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::make_shared<Reachability>(Key{}, std::string(), 0);
}

NetworkStatus Reachability::statusForFlags(std::uint32_t flags) {
  // A network that still needs a connection counts as unreachable: flags 2 | 4 = 6 give
  // NotReachable, while 2 alone gives ReachableViaWiFi.
  if ((flags & kFlagReachable) == 0 || (flags & kFlagConnectionRequired) != 0) return NetworkStatus::NotReachable;
  return (flags & kFlagIsWWAN) != 0 ? NetworkStatus::ReachableViaWWAN : NetworkStatus::ReachableViaWiFi;
}

NetworkStatus Reachability::currentReachabilityStatus() { return statusForFlags(flags(false)); }

std::uint32_t Reachability::reachabilityFlags() { return flags(false); }

std::uint32_t Reachability::probe() const {
  return hostName_.empty() ? ReachabilityProbe::probeInterfaces() : ReachabilityProbe::probeHost(hostName_, port_);
}

std::uint32_t Reachability::flags(bool fresh) {
  // Overrides bypass the cache and are not stored in it, so removing one brings back real answers
  // at once.
  if (auto overridden = overriddenFlags(hostName_)) return *overridden;
  // Taken before the probe, so the cached answer ages from the probe's start: after a 3-second
  // probe it serves 2 more seconds of the 5.
  const auto now = rt::Clock::shared().now();
  {
    std::lock_guard lock(mutex_);
    if (!fresh && cachedFlags_ && now - probedAt_ < kCacheTime) return *cachedFlags_;
  }
  // Probing runs unlocked because it can block. Callers that find the cache stale together may
  // each probe, and the last to finish sets the cache.
  const std::uint32_t probed = probe();
  std::lock_guard lock(mutex_);
  cachedFlags_ = probed;
  probedAt_ = now;
  return probed;
}

bool Reachability::startNotifier() {
  auto self = std::static_pointer_cast<Reachability>(shared_from_this());
  {
    std::lock_guard lock(mutex_);
    if (pollTimer_) return true;
  }
  // The answer at the start becomes the baseline, so the first poll reports a difference from it,
  // not the initial state.
  const std::uint32_t baseline = flags(false);
  auto timer = rt::Timer::create(kPollInterval, true, rt::globalQueue(),
                                 rt::weakCallback(std::weak_ptr<Reachability>(self), &Reachability::recheck));
  {
    std::lock_guard lock(mutex_);
    notifiedFlags_ = baseline;
    pollTimer_ = std::move(timer);
  }
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  o.watchers.push_back(self);
  return true;
}

void Reachability::stopNotifier() {
  std::shared_ptr<rt::Timer> timer;
  {
    std::lock_guard lock(mutex_);
    // Moving the timer out leaves pollTimer_ null, which recheck() reads as stopped: a poll
    // already under way then ends without reporting, unless it has passed that check.
    timer = std::move(pollTimer_);
    notifiedFlags_.reset();
  }
  if (timer) timer->invalidate();
  auto& o = overrides();
  std::lock_guard lock(o.mutex);
  std::erase_if(o.watchers, [this](const std::weak_ptr<Reachability>& w) {
    auto r = w.lock();
    return !r || r.get() == this;
  });
}

void Reachability::setChangedBlock(ChangedBlock block, std::shared_ptr<rt::Queue> queue) {
  std::lock_guard lock(mutex_);
  changedBlock_ = std::move(block);
  changedQueue_ = queue ? std::move(queue) : rt::mainQueue();
}

void Reachability::recheck() {
  const std::uint32_t now = flags(true);
  ChangedBlock block;
  std::shared_ptr<rt::Queue> queue;
  {
    std::lock_guard lock(mutex_);
    // Comparing and storing under one lock makes concurrent rechecks with the same new answer
    // report it once. From 2 to 0 reports; a second 0 does not.
    if (!pollTimer_ || (notifiedFlags_ && *notifiedFlags_ == now)) return;
    notifiedFlags_ = now;
    // Copied so that the block runs without mutex_ and may itself call stopNotifier() or
    // setChangedBlock().
    block = changedBlock_;
    queue = changedQueue_;
  }
  auto self = std::static_pointer_cast<Reachability>(shared_from_this());
  rt::postNotificationOnMainQueue(kReachabilityChangedNotification, self);
  if (block && queue) {
    // The block gets the flags seen at the change, even if the answer has moved on before the
    // queue runs it.
    queue->async([weak = std::weak_ptr<Reachability>(self), block = std::move(block), now] {
      if (auto r = weak.lock()) block(*r, now);
    });
  }
}

void Reachability::setStatusOverride(std::optional<NetworkStatus> status) {
  {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    o.everyHost = status;
  }
  // Called after the scope above has unlocked, since wakeWatchers() takes the same non-recursive
  // mutex.
  wakeWatchers();
}

void Reachability::setStatusOverride(const std::string& hostName, std::optional<NetworkStatus> status) {
  {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    if (status) {
      o.byHost[hostName] = *status;
    } else {
      // With its entry gone, the host falls back to the general override if one is set, else to
      // the real answer.
      o.byHost.erase(hostName);
    }
  }
  wakeWatchers();
}

}  // namespace net
