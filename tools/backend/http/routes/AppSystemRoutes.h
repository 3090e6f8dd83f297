#pragma once

// The app-system calls of the stand-in, on the API host under
// "/v2/appsystem/client/": the user's added apps ("getNewAddApps"), a
// school's recommended apps ("getSchoolRecommendApp"), removing an added app
// ("delAddApp"), the catalogue in pages ("getHotsApps") and recording an
// added app ("addRecordApp"). Each checks its "auth" digest against the
// signing text the client holds (kSigningText) and answers errcode 401 with
// "auth" when it differs; an app id not in the catalogue is refused with 400.
//
// Made by install(); the routes share it with the test or demo that seeds
// it. Thread-safe (one mutex; handlers run on server threads).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class AppSystemRoutes {
 public:
  static constexpr const char* kSigningText = "kp-appsys-2014!";
  static constexpr const char* kHardwareAddress = "02:00:4c:4f:4f:50";

  // Also serves, on the web host, the school site's "/Mobile/AddWork"
  // (SchoolSiteHomework) and the portal's "/mobile" pages.
  static std::shared_ptr<AppSystemRoutes> install(HttpBackend& backend);
  static void installPages(HttpBackend& backend);

  // The catalogue, in order: app objects with "appId", "appName", "icon",
  // "url", "type" and "intro".
  void addCatalogueApp(rt::Json app);
  void recommendForSchool(const std::string& schoolId, const std::string& appId);
  void addForUser(std::int64_t userId, const std::string& appId);
  // The app ids the user has added, in order.
  std::vector<std::string> addedApps(std::int64_t userId) const;

  // Routes' work, public for the handlers.
  rt::Json catalogueApp(const std::string& appId) const;
  rt::Json appsOf(const std::vector<std::string>& ids) const;
  rt::Json cataloguePage(int page, int pageSize) const;
  rt::Json schoolApps(const std::string& schoolId) const;
  rt::Json userApps(std::int64_t userId) const;
  bool removeForUser(std::int64_t userId, const std::string& appId);

 private:
  mutable std::mutex mutex_;  // guards the fields below
  std::vector<rt::Json> catalogue_;
  std::map<std::string, std::vector<std::string>> schoolApps_;
  std::map<std::int64_t, std::vector<std::string>> userApps_;
};

}  // namespace backend
