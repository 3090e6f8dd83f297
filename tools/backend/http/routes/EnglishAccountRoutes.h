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
//   GET "/v2/user/info" with a module account's "access_token", "openid",
//       "client_id" and "clientip" and its "userid": {"ret":"0","msg":"",
//       "data":{"userId","userName","avatar"}}, the avatar the stand-in's
//       generated picture of that user; {"ret":"1","errcode":401} for an
//       unknown token or another user's id
// Thread-safe (routes run on server threads).

#include <memory>

namespace backend {

class EnglishRoutes;
class HttpBackend;

class EnglishAccountRoutes {
 public:
  static void install(HttpBackend& backend, const std::shared_ptr<EnglishRoutes>& accounts);
};

}  // namespace backend
