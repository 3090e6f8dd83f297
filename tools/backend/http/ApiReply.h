#pragma once

// The reply envelope of the API host, {"ret", "errcode", "msg", "data"}, as a
// route handler gives it, and the call a route handler receives: the request,
// the user its OAuth query names (when the route asks for one) and the data.
// Plain value types.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpExchange.h"

namespace backend {

// errcode of a request whose OAuth query is missing or wrong.
inline constexpr long kErrcodeUnauthorized = 401;
// errcode of a request with missing or bad parameters.
inline constexpr long kErrcodeBadRequest = 400;

struct ApiReply {
  int ret = 0;
  long errcode = 0;
  std::string msg;
  rt::Json data = rt::Json::object();
  rt::Json extra = rt::Json::object();  // more top-level fields ("error" of the account calls)

  static ApiReply ok(rt::Json data = rt::Json::object());
  static ApiReply failure(long errcode, std::string msg, int ret = 1);
  rt::Json envelope() const;
};

struct ApiCall {
  const HttpCall& http;
  std::optional<BackendUser> user;  // the OAuth query's user, for routes that check it
  BackendData& data;
};

}  // namespace backend
