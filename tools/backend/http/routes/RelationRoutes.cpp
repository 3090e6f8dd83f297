#include "tools/backend/http/routes/RelationRoutes.h"

#include <algorithm>
#include <cstdlib>

#include "tools/backend/http/HttpBackend.h"

namespace backend {

std::shared_ptr<RelationRoutes> RelationRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<RelationRoutes>();
  backend.addApiRoute("GET", "/v2/friends/get_my_friends", [routes](ApiCall& call) {
    return ApiReply::ok(routes->friendsReply(call.user->userId, -1));
  });
  backend.addApiRoute("GET", "/v2/friends/refresh_my_friends", [routes](ApiCall& call) {
    const auto time = call.http.param("time");
    char* end = nullptr;
    const double since = time ? std::strtod(time->c_str(), &end) : 0;
    if (!time || time->empty() || end == nullptr || *end != '\0') {
      return ApiReply::failure(kErrcodeBadRequest, "time must be a number");
    }
    return ApiReply::ok(routes->friendsReply(call.user->userId, since));
  });
  return routes;
}

void RelationRoutes::addFriend(std::int64_t ownerId, rt::Json entry, double changedAt) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto& list = friends_[ownerId];
  auto same = std::find_if(list.begin(), list.end(),
                           [&](const Friend& known) { return known.entry.value("userId", rt::Json()) == entry.value("userId", rt::Json()); });
  if (same != list.end()) list.erase(same);
  list.push_back(Friend{std::move(entry), changedAt});
}

rt::Json RelationRoutes::friendsReply(std::int64_t ownerId, double since) const {
  std::lock_guard<std::mutex> guard(mutex_);
  rt::Json list = rt::Json::array();
  double latest = 0;
  if (auto found = friends_.find(ownerId); found != friends_.end()) {
    for (const Friend& known : found->second) {
      latest = std::max(latest, known.changedAt);
      if (known.changedAt > since) list.push_back(known.entry);
    }
  }
  return rt::Json{{"list", std::move(list)}, {"next_time", latest}};
}

}  // namespace backend
