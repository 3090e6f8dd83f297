/*
 * Walks through the OAuth query parameters in a fixed order and returns at the first one that
 * fails, so the order of the checks decides which field the error names. The client id is looked
 * up before the token and the open id are even required.
 */
#include "tools/backend/http/OAuthCheck.h"

#include "tools/backend/http/ApiReply.h"

namespace backend {
namespace {

rt::Status bad(const std::string& field, const std::string& why) {
  return rt::Status::Error("OAuth", kErrcodeUnauthorized, "invalid OAuth query: \"" + field + "\" " + why);
}

}  // namespace

rt::Result<BackendUser> OAuthCheck::check(const HttpCall& call, const BackendData& data, OAuthStyle style) {
  // An empty `wanted` asks only that the field is present, whatever its value; otherwise the value
  // must match exactly.
  const auto expect = [&](const std::string& field, const std::string& wanted) -> rt::Status {
    auto value = call.queryValue(field);
    if (!value) return bad(field, "is missing");
    if (!wanted.empty() && *value != wanted) return bad(field, "must be \"" + wanted + "\", not \"" + *value + "\"");
    return rt::Status::OK();
  };

  if (auto s = expect("scope", "all"); !s.ok()) return s;
  if (auto s = expect("oauth_version", "2.0"); !s.ok()) return s;
  if (style == OAuthStyle::Api) {
    if (auto s = expect("termtype", "2"); !s.ok()) return s;
  }
  if (style == OAuthStyle::Graph) {
    if (auto s = expect("clientip", ""); !s.ok()) return s;
  }
  if (auto s = expect("client_id", ""); !s.ok()) return s;
  if (!data.acceptsClientId(*call.queryValue("client_id"))) return bad("client_id", "is not a known client");
  if (auto s = expect("access_token", ""); !s.ok()) return s;
  if (auto s = expect("openid", ""); !s.ok()) return s;
  // The checks above found all three values present, which the dereferences rely on.
  auto user = data.sessionUser(*call.queryValue("client_id"), *call.queryValue("openid"),
                               *call.queryValue("access_token"));
  if (!user) return bad("access_token", "and \"openid\" name no session");
  return *user;
}

}  // namespace backend
