#pragma once

// The graph API calls of the older verification requests (OAuth checked):
//   GET "/v2/notice/agree", "/v2/notice/refuse"  "noticeID": {"ret": 0}; an
//        unknown notice answers ret 1 and a "msg"
//   GET "/user/info"       "userid": {"ret": 0, "data": the profile}
//   GET "/v2/user/groups"  {"ret": 0, "data": [groups with "members"]}
//   GET "/v2/familys"      {"ret": 0, "data": [family members]}
// Tests fill the notices, profiles, groups and family. Made by install();
// thread-safe.

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class LegacyVerifyRoutes {
 public:
  static std::shared_ptr<LegacyVerifyRoutes> install(HttpBackend& backend);

  void addNotice(int noticeId);
  void addProfile(rt::Json profile);
  void setGroups(rt::Json groups);
  void setFamily(rt::Json family);

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::set<int> notices_;
  rt::Json profiles_ = rt::Json::array();
  rt::Json groups_ = rt::Json::array();
  rt::Json family_ = rt::Json::array();
};

}  // namespace backend
