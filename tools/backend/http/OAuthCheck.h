#pragma once

// The OAuth query checks of the stand-in, one style per kind of service:
//   Api    (API host): "client_id", "access_token", "termtype" = 2,
//          "scope" = "all", "oauth_version" = "2.0", "openid";
//   File   (avatar upload, resource files): the same without "termtype";
//   Graph  (graph API host): "oauth_version", "scope", "clientip",
//          "access_token", "openid", "client_id".
// The client id must be one the data accepts, the token a user's current one
// and the open id that user's. Stateless, thread-safe.

#include "platform/runtime/core/Status.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpExchange.h"

namespace backend {

enum class OAuthStyle { Api, File, Graph };

class OAuthCheck {
 public:
  // The user named by the query, or an error whose message names the first bad field.
  static rt::Result<BackendUser> check(const HttpCall& call, const BackendData& data, OAuthStyle style);
};

}  // namespace backend
