/*
 * Keeps an app catalogue plus, per school and per user, lists of app ids, and serves them through
 * signed calls. Each handler checks the digest before it reads or changes the lists. The lists
 * hold ids only; appsOf() turns them into app objects at reply time through catalogueApp(). One
 * non-recursive mutex guards all three stores, so a method that holds it must not call another
 * that locks.
 */
#include "tools/backend/http/routes/AppSystemRoutes.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/crypto/Digest.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/SchoolSiteHomework.h"

namespace backend {
namespace {

constexpr const char* kBase = "/v2/appsystem/client/";

std::string param(const ApiCall& call, const char* key) { return call.http.param(key).value_or(""); }

// The digest is MD5 in hex over the signing text followed by the call's own tail: the user id for
// "getNewAddApps" (user 7 signs the text and "7"), nothing for "getHotsApps". Client and handler
// must join the pieces in the same order.
bool signedWith(const ApiCall& call, const std::string& tail) {
  return param(call, "auth") == rt::md5Hex(std::string(AppSystemRoutes::kSigningText) + tail);
}

ApiReply badAuth() { return ApiReply::failure(kErrcodeUnauthorized, "auth"); }

int intParam(const ApiCall& call, const char* key, int fallback) {
  const std::string text = param(call, key);
  // A missing or empty value gives the fallback, but text that is no number gives 0, which
  // cataloguePage() answers with an empty list.
  return text.empty() ? fallback : std::atoi(text.c_str());
}

}  // namespace

std::shared_ptr<AppSystemRoutes> AppSystemRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<AppSystemRoutes>();
  const std::string base = kBase;
  backend.addApiRoute("GET", base + "getNewAddApps", [routes](ApiCall& call) {
    const std::string userId = std::to_string(call.user->userId);
    // The "userId" sent must also be that of the signed-in user, so one user's list is not served
    // to another.
    if (param(call, "userId") != userId || !signedWith(call, userId)) return badAuth();
    return ApiReply::ok(routes->userApps(call.user->userId));
  });
  backend.addApiRoute("GET", base + "getSchoolRecommendApp", [routes](ApiCall& call) {
    const std::string schoolId = param(call, "schoolId");
    if (!signedWith(call, schoolId + "0")) return badAuth();
    return ApiReply::ok(routes->schoolApps(schoolId));
  });
  backend.addApiRoute("GET", base + "delAddApp", [routes](ApiCall& call) {
    const std::string appId = param(call, "appId");
    if (!signedWith(call, appId)) return badAuth();
    (void)routes->removeForUser(call.user->userId, appId);
    return ApiReply::ok();
  });
  backend.addApiRoute("GET", base + "getHotsApps", [routes](ApiCall& call) {
    if (!signedWith(call, "")) return badAuth();
    return ApiReply::ok(routes->cataloguePage(intParam(call, "currentPage", 1), intParam(call, "pageSize", 10)));
  });
  backend.addApiRoute("GET", base + "addRecordApp", [routes](ApiCall& call) {
    const std::string userId = std::to_string(call.user->userId);
    if (param(call, "macAddress") != kHardwareAddress ||
        !signedWith(call, param(call, "userName") + userId + kHardwareAddress)) {
      return badAuth();
    }
    const std::string appId = param(call, "appId");
    // Checked before adding, so that this call puts no id in a user's list that appsOf() could not
    // resolve.
    if (routes->catalogueApp(appId).is_null()) return ApiReply::failure(kErrcodeBadRequest, "no such app");
    routes->addForUser(call.user->userId, appId);
    return ApiReply::ok();
  });
  installPages(backend);
  return routes;
}

void AppSystemRoutes::installPages(HttpBackend& backend) {
  // The school site's homework page and the children's portal, on the web host.
  (void)SchoolSiteHomework::install(backend);
  backend.web().route("GET", "/mobile", [](const HttpCall&) {
    const std::string html = "<html><head><meta charset=\"utf-8\"><title>青禾园</title></head><body>"
                             "<h1>青禾园</h1><p><a href=\"/upload/ios\">上传视频</a></p></body></html>";
    return HttpReply::bytes(html, "text/html; charset=utf-8");
  });
}

void AppSystemRoutes::addCatalogueApp(rt::Json app) {
  std::lock_guard lock(mutex_);
  catalogue_.push_back(std::move(app));
}

void AppSystemRoutes::recommendForSchool(const std::string& schoolId, const std::string& appId) {
  std::lock_guard lock(mutex_);
  schoolApps_[schoolId].push_back(appId);
}

void AppSystemRoutes::addForUser(std::int64_t userId, const std::string& appId) {
  std::lock_guard lock(mutex_);
  auto& apps = userApps_[userId];
  // Adding an app again changes nothing: it keeps its first place in the list.
  if (std::find(apps.begin(), apps.end(), appId) == apps.end()) apps.push_back(appId);
}

std::vector<std::string> AppSystemRoutes::addedApps(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  auto found = userApps_.find(userId);
  return found == userApps_.end() ? std::vector<std::string>{} : found->second;
}

bool AppSystemRoutes::removeForUser(std::int64_t userId, const std::string& appId) {
  std::lock_guard lock(mutex_);
  auto& apps = userApps_[userId];
  auto found = std::find(apps.begin(), apps.end(), appId);
  if (found == apps.end()) return false;
  apps.erase(found);
  return true;
}

rt::Json AppSystemRoutes::catalogueApp(const std::string& appId) const {
  std::lock_guard lock(mutex_);
  for (const auto& app : catalogue_) {
    if (app.value("appId", "") == appId) return app;
  }
  return nullptr;
}

// Ids without a catalogue entry are left out, so the reply may be shorter than the list. The lock
// is taken anew for each id by catalogueApp(), so callers must have released it.
rt::Json AppSystemRoutes::appsOf(const std::vector<std::string>& ids) const {
  rt::Json list = rt::Json::array();
  for (const auto& id : ids) {
    rt::Json app = catalogueApp(id);
    if (!app.is_null()) list.push_back(std::move(app));
  }
  return list;
}

rt::Json AppSystemRoutes::cataloguePage(int page, int pageSize) const {
  std::lock_guard lock(mutex_);
  rt::Json list = rt::Json::array();
  if (page < 1 || pageSize < 1) return list;
  // Pages count from 1: page 2 of size 10 starts at index 10 and ends before 20. A page past the
  // end is an empty list.
  const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(pageSize);
  for (std::size_t i = first; i < catalogue_.size() && i < first + static_cast<std::size_t>(pageSize); ++i) {
    list.push_back(catalogue_[i]);
  }
  return list;
}

rt::Json AppSystemRoutes::schoolApps(const std::string& schoolId) const {
  std::vector<std::string> ids;
  {
    std::lock_guard lock(mutex_);
    // The ids are copied out and the lock released before appsOf(), which would otherwise lock the
    // same mutex twice on one thread.
    if (auto found = schoolApps_.find(schoolId); found != schoolApps_.end()) ids = found->second;
  }
  return appsOf(ids);
}

rt::Json AppSystemRoutes::userApps(std::int64_t userId) const { return appsOf(addedApps(userId)); }

}  // namespace backend
