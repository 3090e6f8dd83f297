#pragma once

// The location service in the stand-in, on the API host under
// "/v2/location/", every route a GET whose query carries the location tail
// ("access_token", "openid", "client_id", "clientip", "oauth_version" 2.0,
// "scope" all; checked like the graph host's, errcode 401 otherwise) and a
// "userId" that must be the token's user (errcode 403 otherwise):
//   upload           userId, latitude, longitude, address (decoded once),
//                    type (0 report, 1 back inside, 2 left), sendUserIds:
//                    kept as the user's position and footprint (within 150 m
//                    of the last stay's place it extends that stay's
//                    "endTime", elsewhere it begins a stay); an alert
//                    (type 1 or 2) becomes a location push (IM type 1006,
//                    {"actionType","userId","time","latitude","longitude",
//                    "phone"}) to each listed parent the child is bound to
//   footprint        childUserId: the last position {"latitude","longitude",
//                    "address","startTime","endTime"} ({} without one);
//                    with startTime and endTime the stays begun in that
//                    period, newest first
//   safe_scope       childUserId, latitude, longitude, distance: the range the
//                    user draws around a bound child (one per parent and child)
//   get_safe_scope   getType 1: the ranges drawn around the user, each
//                    {"userId" (the parent),"latitude","longitude","radius"};
//                    0: the ranges the user drew (with "childUserId")
//   bind, del_bind   bindUserIds "a,b": bindings of the user's children
//   get_bind_child, get_bind_parent: lists of user ids
//   location_set_config (isNotify, configType), location_get_config,
//   set_location_auth (auth), get_location_auth, get_open_auth: the settings
// Replies are the API envelope; only "ret" and "data" are read by the client.
// Thread-safe (routes run on server threads).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;
class ImBackend;

class LocationRoutes {
 public:
  // Sends one location push (its JSON text) to a user; how many connections it reached.
  using Pusher = std::function<std::size_t(std::int64_t userId, const std::string& json)>;

  struct SafeRange {
    std::int64_t parentId = 0;
    std::int64_t childId = 0;
    double latitude = 0;
    double longitude = 0;
    int radius = 0;
  };

  static std::shared_ptr<LocationRoutes> install(HttpBackend& http, Pusher pusher = nullptr);
  // The pusher that stores the push and delivers it through the IM stand-in.
  static Pusher imPusher(ImBackend& im);

  void bind(std::int64_t parentId, std::int64_t childId);
  void setSafeRange(SafeRange range);
  void setPhone(std::int64_t userId, std::string phone);
  // A position of the user's footprint, as an upload keeps it
  // {"latitude","longitude","address" (escaped),"startTime"}; the latest last.
  void addPosition(std::int64_t userId, rt::Json position);

  // Every upload received, its query as a JSON object of texts, in order.
  std::vector<rt::Json> uploads() const;
  std::vector<std::int64_t> childrenOf(std::int64_t parentId) const;
  std::vector<std::int64_t> parentsOf(std::int64_t childId) const;
  std::vector<SafeRange> ranges() const;
  // The pushes sent: {"to", "json"}.
  std::vector<rt::Json> pushes() const;

  // For the route handlers.
  rt::Json handle(const std::string& route, std::int64_t userId, const std::map<std::string, std::string>& query);

 private:
  mutable std::mutex mutex_;  // guards everything below
  Pusher pusher_;
  std::set<std::pair<std::int64_t, std::int64_t>> bindings_;  // (parent, child)
  std::vector<SafeRange> ranges_;
  std::vector<rt::Json> uploads_;
  std::map<std::int64_t, std::vector<rt::Json>> positions_;  // by user, oldest first
  std::map<std::int64_t, std::string> phones_;
  std::map<std::int64_t, rt::Json> configs_;
  std::vector<rt::Json> pushes_;
};

}  // namespace backend
