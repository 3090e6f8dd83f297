/*
 * Answers notice, profile, group and family requests from fixtures held in one object. Tests fill
 * it through the setters and the handlers read it under the same mutex, so a change shows from the
 * next request on. The handlers hold weak references, so the pointer install() returns has to be
 * kept for as long as requests can arrive.
 */
#include "tools/backend/http/routes/LegacyVerifyRoutes.h"

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {

std::shared_ptr<LegacyVerifyRoutes> LegacyVerifyRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<LegacyVerifyRoutes>();
  std::weak_ptr<LegacyVerifyRoutes> weak = routes;
  for (const char* path : {"/v2/notice/agree", "/v2/notice/refuse"}) {
    backend.addGraphRoute("GET", path, [weak](const HttpCall& http, const BackendUser&) {
      auto self = weak.lock();
      const int id = rt::intValue(rt::Json(http.param("noticeID").value_or("")));
      std::lock_guard<std::mutex> guard(self->mutex_);
      if (!self->notices_.count(id)) return HttpReply::json({{"ret", 1}, {"msg", "通知不存在"}});
      // An answered notice is used up, whether agreed or refused: after addNotice(7) the first
      // request with noticeID 7 gives ret 0 and a second one gives ret 1.
      self->notices_.erase(id);
      return HttpReply::json({{"ret", 0}});
    });
  }
  backend.addGraphRoute("GET", "/user/info", [weak](const HttpCall& http, const BackendUser&) {
    auto self = weak.lock();
    const std::string id = http.param("userid").value_or("");
    std::lock_guard<std::mutex> guard(self->mutex_);
    for (const auto& profile : self->profiles_) {
      // Ids are compared as text, and the profile added first wins when two share an id.
      if (rt::stringValue(profile.value("userId", rt::Json())) == id) return HttpReply::json({{"ret", 0}, {"data", profile}});
    }
    return HttpReply::json({{"ret", 1}});
  });
  backend.addGraphRoute("GET", "/v2/user/groups", [weak](const HttpCall&, const BackendUser&) {
    auto self = weak.lock();
    std::lock_guard<std::mutex> guard(self->mutex_);
    // The handler ignores the account, so whichever user asks gets the same list.
    return HttpReply::json({{"ret", 0}, {"data", self->groups_}});
  });
  backend.addGraphRoute("GET", "/v2/familys", [weak](const HttpCall&, const BackendUser&) {
    auto self = weak.lock();
    std::lock_guard<std::mutex> guard(self->mutex_);
    return HttpReply::json({{"ret", 0}, {"data", self->family_}});
  });
  return routes;
}

void LegacyVerifyRoutes::addNotice(int noticeId) {
  std::lock_guard<std::mutex> guard(mutex_);
  notices_.insert(noticeId);
}

void LegacyVerifyRoutes::addProfile(rt::Json profile) {
  std::lock_guard<std::mutex> guard(mutex_);
  profiles_.push_back(std::move(profile));
}

void LegacyVerifyRoutes::setGroups(rt::Json groups) {
  std::lock_guard<std::mutex> guard(mutex_);
  groups_ = std::move(groups);
}

void LegacyVerifyRoutes::setFamily(rt::Json family) {
  std::lock_guard<std::mutex> guard(mutex_);
  family_ = std::move(family);
}

}  // namespace backend
