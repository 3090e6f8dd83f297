/*
 * Stores the session's settings in the user defaults under prefixed keys and tests whether the API
 * host can be reached. The reminder setters share setBool, which synchronises after each write.
 * The first-start marker goes through doUserDatasToPlist instead, and applyFirstStartDefaults
 * reads it to decide whether the switches get their defaults.
 */
#include "request/session/SVController.h"

#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "request/core/RequestHosts.h"

std::string SVController::joinKeyWithName(std::string_view name) { return "SV#" + std::string(name); }

bool SVController::doUserDatasToPlist(const rt::Json& dict) {
  auto& defaults = rt::UserDefaults::standard();
  // Anything but an object stores nothing, yet the call still synchronises and returns true.
  if (dict.is_object()) {
    for (const auto& [key, value] : dict.items()) defaults.setObject(joinKeyWithName(key), value);
  }
  defaults.synchronize();
  return true;
}

std::string SVController::userRootPath() const { return rt::Home::shared().documents().string(); }

bool SVController::connectedToNetWork() {
  const RequestHosts::Hosts hosts = RequestHosts::current();
  std::shared_ptr<net::Reachability> reachability;
  {
    // One reachability per API host, so that its cached answer is reused
    // from one request to the next.
    std::lock_guard<std::mutex> guard(reachabilityMutex_);
    // Host "a" with port 80 gives the key "a:80"; a change of either one replaces the cached
    // object.
    const std::string key = hosts.apiHost + ":" + std::to_string(hosts.apiPort);
    if (!apiReachability_ || apiReachabilityKey_ != key) {
      apiReachability_ = net::Reachability::reachabilityWithHostName(hosts.apiHost, hosts.apiPort);
      apiReachabilityKey_ = key;
    }
    // The copied pointer keeps the object alive after the lock is released, so the query below
    // holds up no other caller, even if the cache is replaced meanwhile.
    reachability = apiReachability_;
  }
  const std::uint32_t flags = reachability->reachabilityFlags();
  return (flags & net::Reachability::kFlagReachable) != 0 &&
         (flags & net::Reachability::kFlagConnectionRequired) == 0;
}

int SVController::getLinkNetTypeConnnection() {
  if (!connectedToNetWork()) return 0;
  const RequestHosts::Hosts hosts = RequestHosts::current();
  // Made anew at each call, unlike the cached one for the API host.
  auto web = net::Reachability::reachabilityWithHostName(hosts.webHost, hosts.webPort);
  return static_cast<int>(web->currentReachabilityStatus());
}

void SVController::setBool(const char* key, bool on) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setBool(key, on);
  defaults.synchronize();
}

bool SVController::doShockRemind() const { return rt::UserDefaults::standard().boolForKey(kShockKey); }
void SVController::doShockRemind(bool on) { setBool(kShockKey, on); }
bool SVController::doSoundRemind() const { return rt::UserDefaults::standard().boolForKey(kSoundKey); }
void SVController::doSoundRemind(bool on) { setBool(kSoundKey, on); }
bool SVController::doGroupmessageRemind() const { return rt::UserDefaults::standard().boolForKey(kGroupMessageKey); }
void SVController::doGroupmessageRemind(bool on) { setBool(kGroupMessageKey, on); }

std::optional<std::string> SVController::SVFirstStart() const {
  return rt::UserDefaults::standard().stringForKey(kFirstStartKey);
}

// The prefix turns this key into "SV#programFisit", which is kFirstStartKey; if the two differed,
// SVFirstStart would never find the marker.
void SVController::addSVFirstStart() { doUserDatasToPlist(rt::Json{{"programFisit", kFirstStartValue}}); }

bool SVController::applyFirstStartDefaults() {
  const auto marker = SVFirstStart();
  // An empty marker counts as absent.
  if (marker && !marker->empty()) return false;
  doShockRemind(true);
  doSoundRemind(true);
  doGroupmessageRemind(true);
  // Written last, so a start cut short before this point sets the defaults again next time.
  addSVFirstStart();
  return true;
}
