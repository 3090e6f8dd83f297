/*
 * Keeps parent and child bindings, safe ranges, positions and settings in memory and answers the
 * location requests from them. One handler per route name checks the token and the userId, then
 * passes the query to handle(), which picks the branch by that name. Tests reach the same state
 * through the setters and getters, under the same mutex. Alerts raised by an upload are gathered
 * under the lock and sent through the pusher after it is released.
 */
#include "tools/backend/http/routes/LocationRoutes.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "platform/location/Coordinate.h"
#include "platform/runtime/dispatch/Clock.h"
#include "proto/WireValues.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/OAuthCheck.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ServerNoticePush.h"

namespace backend {
namespace {

// handle() compares against these same names. A name added here without a branch there would
// answer an empty object.
constexpr const char* kLocationRoutes[] = {"upload",           "footprint",         "safe_scope",          "get_safe_scope",
                                   "bind",             "del_bind",          "get_bind_child",      "get_bind_parent",
                                   "location_set_config", "location_get_config", "set_location_auth",
                                   "get_location_auth",   "get_open_auth"};
constexpr long kLocationForbidden = 403;
// Uploads this close to the last stay's place belong to that stay.
constexpr double kSameStayMetres = 150;

// A missing, unreadable or overflowing value gives 0, so callers that must tell "absent" from
// "zero" have to look in the query themselves. Only the leading number counts: "12abc" gives 12.
std::int64_t locationNumber(const std::map<std::string, std::string>& query, const std::string& key) {
  auto it = query.find(key);
  if (it == query.end()) return 0;
  try {
    return std::stoll(it->second);
  } catch (...) {
    return 0;
  }
}

// Follows the rule of locationNumber(): a missing or unreadable coordinate becomes 0.
double locationReal(const std::map<std::string, std::string>& query, const std::string& key) {
  auto it = query.find(key);
  if (it == query.end()) return 0;
  try {
    return std::stod(it->second);
  } catch (...) {
    return 0;
  }
}

std::string locationText(const std::map<std::string, std::string>& query, const std::string& key) {
  auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

// Entries that are not numbers are skipped without failing the rest: "5,x,,7" gives 5 and 7.
std::vector<std::int64_t> locationIdList(const std::string& joined) {
  std::vector<std::int64_t> ids;
  std::stringstream in(joined);
  for (std::string id; std::getline(in, id, ',');) {
    try {
      ids.push_back(std::stoll(id));
    } catch (...) {
    }
  }
  return ids;
}

// Whole seconds since the epoch, taken from the shared runtime clock and not from the system clock
// directly.
std::int64_t locationNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

}  // namespace

std::shared_ptr<LocationRoutes> LocationRoutes::install(HttpBackend& http, Pusher pusher) {
  auto routes = std::make_shared<LocationRoutes>();
  // Set before the first route is added, so that no request can find it half assigned.
  routes->pusher_ = std::move(pusher);
  for (const char* name : kLocationRoutes) {
    const std::string route = name;
    http.addApiRoute(
        "GET", "/v2/location/" + route,
        [routes, route](ApiCall& call) {
          auto user = OAuthCheck::check(call.http, call.data, OAuthStyle::Graph);
          if (!user.ok()) return ApiReply::failure(kErrcodeUnauthorized, user.status().message());
          std::map<std::string, std::string> query;
          // emplace leaves an existing key alone, so the first value of a repeated key would
          // count.
          for (const auto& [key, value] : call.http.query) query.emplace(key, value);
          // A missing or unreadable userId reads as 0 and is refused unless the token's user is 0.
          if (locationNumber(query, "userId") != user->userId) {
            return ApiReply::failure(kLocationForbidden, "userId is not the token's user");
          }
          return ApiReply::ok(routes->handle(route, user->userId, query));
        },
        false);
  }
  return routes;
}

// The returned function holds the IM back end by reference, so that back end must outlive it. The
// user id is narrowed to 32 bits for the IM side.
LocationRoutes::Pusher LocationRoutes::imPusher(ImBackend& im) {
  return [&im](std::int64_t userId, const std::string& json) {
    return pushServerNotice(im, static_cast<std::uint32_t>(userId), wire::MessageType::LocationNotice, json).reached;
  };
}

void LocationRoutes::bind(std::int64_t parentId, std::int64_t childId) {
  std::lock_guard guard(mutex_);
  // The bindings are a set, so binding the same pair again changes nothing.
  bindings_.insert({parentId, childId});
}

void LocationRoutes::addPosition(std::int64_t userId, rt::Json position) {
  std::lock_guard guard(mutex_);
  // handle() takes the last entry as the current stay, so positions have to be added oldest first.
  positions_[userId].push_back(std::move(position));
}

void LocationRoutes::setSafeRange(SafeRange range) {
  std::lock_guard guard(mutex_);
  // Dropping the old entry first keeps at most one range for each parent and child; the new one
  // moves to the end of the list.
  std::erase_if(ranges_, [&](const SafeRange& r) { return r.parentId == range.parentId && r.childId == range.childId; });
  ranges_.push_back(range);
}

void LocationRoutes::setPhone(std::int64_t userId, std::string phone) {
  std::lock_guard guard(mutex_);
  phones_[userId] = std::move(phone);
}

std::vector<rt::Json> LocationRoutes::uploads() const {
  std::lock_guard guard(mutex_);
  return uploads_;
}

// The ids come out ascending, because the set is ordered by parent and then by child.
std::vector<std::int64_t> LocationRoutes::childrenOf(std::int64_t parentId) const {
  std::lock_guard guard(mutex_);
  std::vector<std::int64_t> ids;
  for (const auto& [parent, child] : bindings_)
    if (parent == parentId) ids.push_back(child);
  return ids;
}

std::vector<std::int64_t> LocationRoutes::parentsOf(std::int64_t childId) const {
  std::lock_guard guard(mutex_);
  std::vector<std::int64_t> ids;
  for (const auto& [parent, child] : bindings_)
    if (child == childId) ids.push_back(parent);
  return ids;
}

std::vector<LocationRoutes::SafeRange> LocationRoutes::ranges() const {
  std::lock_guard guard(mutex_);
  return ranges_;
}

std::vector<rt::Json> LocationRoutes::pushes() const {
  std::lock_guard guard(mutex_);
  return pushes_;
}

// Runs one request that has passed the checks. The lock is held for the whole branch, so the
// public setters and getters, which take the same mutex, must not be called from inside it.
rt::Json LocationRoutes::handle(const std::string& route, std::int64_t userId,
                                const std::map<std::string, std::string>& query) {
  // Filled under the lock and sent after it.
  std::vector<std::pair<std::int64_t, std::string>> toPush;
  rt::Json data = rt::Json::object();
  {
    std::lock_guard guard(mutex_);
    if (route == "upload") {
      rt::Json record = rt::Json::object();
      for (const auto& [key, value] : query) record[key] = value;
      uploads_.push_back(record);
      const geo::Coordinate at{locationReal(query, "latitude"), locationReal(query, "longitude")};
      auto& stays = positions_[userId];
      // A position near the last stay's place extends that stay; one
      // elsewhere begins a new stay, which ends where it began until the
      // next upload extends it.
      if (!stays.empty() && geo::distanceMetres(at, {stays.back().value("latitude", 0.0),
                                                     stays.back().value("longitude", 0.0)}) <= kSameStayMetres) {
        // Only the end moves; the place stays that of the stay's first upload. With uploads at 0,
        // 100 and 200 m along a straight line, the second extends the stay, but the third is 200 m
        // from its start and begins a new one.
        stays.back()["endTime"] = locationNow();
      } else {
        stays.push_back({{"latitude", at.latitude},
                         {"longitude", at.longitude},
                         {"address", locationText(query, "address")},
                         {"startTime", locationNow()},
                         {"endTime", locationNow()}});
      }
      const std::int64_t type = locationNumber(query, "type");
      // Other types, and a missing one that reads as 0, are kept as a position without alerting
      // anyone.
      if (type == 1 || type == 2) {
        const rt::Json push = {{"actionType", type},
                               {"userId", userId},
                               {"time", locationNow()},
                               {"latitude", locationReal(query, "latitude")},
                               {"longitude", locationReal(query, "longitude")},
                               {"phone", phones_.count(userId) ? phones_[userId] : ""}};
        // Only parents the child is bound to hear of it.
        for (const auto parent : locationIdList(locationText(query, "sendUserIds"))) {
          // A parent listed twice in sendUserIds is pushed to twice.
          if (bindings_.count({parent, userId})) toPush.emplace_back(parent, push.dump());
        }
      }
    } else if (route == "footprint") {
      // An unknown child gets an empty history here, which leads to {} without a period and []
      // with one.
      const auto& history = positions_[locationNumber(query, "childUserId")];
      if (query.count("startTime")) {
        data = rt::Json::array();
        const std::int64_t from = locationNumber(query, "startTime"), to = locationNumber(query, "endTime");
        // Newest first: the first row is where the child is now.
        for (auto p = history.rbegin(); p != history.rend(); ++p) {
          const std::int64_t at = p->value("startTime", std::int64_t{0});
          // The start is included and the end is not, and only the begin of a stay counts. For 100
          // to 200, a stay begun at 100 is listed, one begun at 200 is not, nor is one begun at 90
          // that lasted until 150.
          if (at >= from && at < to) data.push_back(*p);
        }
      } else if (!history.empty()) {
        data = history.back();
      }
    } else if (route == "safe_scope") {
      const SafeRange range{userId, locationNumber(query, "childUserId"), locationReal(query, "latitude"), locationReal(query, "longitude"),
                            static_cast<int>(locationNumber(query, "distance"))};
      // The replacement of setSafeRange() is repeated here, since calling it would lock the mutex
      // a second time on this thread.
      std::erase_if(ranges_,
                    [&](const SafeRange& r) { return r.parentId == range.parentId && r.childId == range.childId; });
      ranges_.push_back(range);
    } else if (route == "get_safe_scope") {
      data = rt::Json::array();
      // Any getType other than 1, or none, asks for the ranges the user drew.
      const bool aroundMe = locationNumber(query, "getType") == 1;
      for (const auto& r : ranges_) {
        if (aroundMe ? r.childId != userId : r.parentId != userId) continue;
        rt::Json entry = {{"userId", r.parentId}, {"latitude", r.latitude}, {"longitude", r.longitude},
                          {"radius", r.radius}};
        if (!aroundMe) entry["childUserId"] = r.childId;
        data.push_back(entry);
      }
    } else if (route == "bind" || route == "del_bind") {
      // The caller is the parent of each pair, so a user can add or remove only bindings to their
      // own children.
      for (const auto child : locationIdList(locationText(query, "bindUserIds"))) {
        if (route == "bind") {
          bindings_.insert({userId, child});
        } else {
          bindings_.erase({userId, child});
        }
      }
    } else if (route == "get_bind_child" || route == "get_bind_parent") {
      data = rt::Json::array();
      const bool children = route == "get_bind_child";
      for (const auto& [parent, child] : bindings_) {
        if (children && parent == userId) data.push_back(child);
        if (!children && child == userId) data.push_back(parent);
      }
    } else if (route == "location_set_config") {
      // A configType of 0, or none, sets "message" and any other sets "warning". With configType 0
      // and isNotify 1 the user's settings gain "message": 1.
      configs_[userId][locationNumber(query, "configType") == 0 ? "message" : "warning"] = locationNumber(query, "isNotify");
    } else if (route == "set_location_auth") {
      configs_[userId]["auth"] = locationNumber(query, "auth");
    } else if (route == "location_get_config" || route == "get_location_auth") {
      // Both reads answer the user's whole settings object, so the notification switches and
      // "auth" come back together.
      data = configs_.count(userId) ? configs_[userId] : rt::Json::object();
    } else if (route == "get_open_auth") {
      data = rt::Json::array();
    }
    // Recorded before sending and also without a pusher, so pushes() shows what was due, not what
    // was delivered.
    for (const auto& [to, json] : toPush) pushes_.push_back({{"to", to}, {"json", json}});
  }
  // Pushed outside the lock: the IM server takes its own.
  if (pusher_) {
    // The count of connections reached is dropped; a parent who is offline does not fail the
    // upload.
    for (const auto& [to, json] : toPush) (void)pusher_(to, json);
  }
  return data;
}

}  // namespace backend
