#pragma once

// The English module's account information in the stand-in, on the API host
// beside EnglishRoutes, whose module accounts it serves:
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
