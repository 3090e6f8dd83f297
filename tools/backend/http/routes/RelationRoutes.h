#pragma once

// The relation-list calls of the stand-in, on the API host:
//   GET "/v2/friends/get_my_friends"      every friend of the OAuth query's user;
//   GET "/v2/friends/refresh_my_friends"  the friends changed after "time"
//                                         (400 without a number there).
// Both answer data {"list": [friend entries], "next_time": the latest change
// time of the user's friends (0 with none)}. A test adds the friends.
//
// Made by install(), shared with the routes; thread-safe (routes run on
// server threads).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class RelationRoutes {
 public:
  static std::shared_ptr<RelationRoutes> install(HttpBackend& backend);

  // Adds (or, with the same "userId", replaces) a friend entry of the owner, changed at `changedAt`.
  void addFriend(std::int64_t ownerId, rt::Json entry, double changedAt);

  // The owner's friends changed after `since` (all of them for a negative `since`).
  rt::Json friendsReply(std::int64_t ownerId, double since) const;

 private:
  struct Friend {
    rt::Json entry;
    double changedAt = 0;
  };

  mutable std::mutex mutex_;  // guards friends_
  std::map<std::int64_t, std::vector<Friend>> friends_;
};

}  // namespace backend
