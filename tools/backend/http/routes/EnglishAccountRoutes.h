#pragma once

// The English module's own sign-in in the stand-in, on the API host beside
// EnglishRoutes, whose module accounts it serves:
//   GET "/api/common/login" "schoolid", "username", "passprot" (decoded once):
//       {"ret":"0","data":[{"userId","userName","role","pointNum","schoolId"}]}
//       with every account of that name, password and school (an empty list
//       when the school has none of that name), {"ret":"1"} for a password
//       no account of the name has
//   GET "/oauth/token" "client_id" 544943, "grant_type" password, "username"
//       (the account id), "password": {"access_token","openid","expires_in",
//       "refresh_token"}; {"ret":1,"msg":"用户名或密码错误"} otherwise
//   GET "/api/common/list_school" "cityid", "areaid", "provid":
//       {"ret":"0","data":[schools set for the city]}, or "data" the text
//       "该城市暂未开通" for a city without schools
//   GET "/lookup" "id": the store's lookup reply set with setStoreLookup
//       ({"resultCount":0,"results":[]} until then)
//   GET "/v2/user/info" with a module account's "access_token", "openid",
//       "client_id" and "clientip" and its "userid": {"ret":"0","msg":"",
//       "data":{"userId","userName","avatar"}}, the avatar the stand-in's
//       generated picture of that user; {"ret":"1","errcode":401} for an
//       unknown token or another user's id
// Thread-safe (routes run on server threads).

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/core/Json.h"

namespace backend {

class EnglishRoutes;
class HttpBackend;

class EnglishAccountRoutes {
 public:
  static std::shared_ptr<EnglishAccountRoutes> install(HttpBackend& backend,
                                                      const std::shared_ptr<EnglishRoutes>& accounts);
  // The schools a city ("zonenum") lists: dictionaries with "schoolId" and "schoolName".
  void setSchools(const std::string& cityId, rt::Json schools);
  rt::Json schoolsReply(const std::string& cityId) const;
  void setStoreLookup(rt::Json reply);
  rt::Json storeLookup() const;

 private:
  mutable std::mutex mutex_;  // guards schools_ and lookup_
  std::map<std::string, rt::Json> schools_;
  rt::Json lookup_ = {{"resultCount", 0}, {"results", rt::Json::array()}};
};

}  // namespace backend
