#include "relations/contact/SVURContactRequestHandle.h"

#include <map>

#include "im/core/OAuthQuery.h"
#include "im/session/SessionManagerAccess.h"
#include "request/core/RequestHosts.h"

namespace {

// The contact table's paths that are sent so far; the rest join as their
// operations arrive.
const std::map<std::int32_t, const char*>& pathTable() {
  static const std::map<std::int32_t, const char*> table = {
      {0, "/v2/user/get_info"},
      {SVURContactRequestHandle::kVerifyPassword, "/v2/user/verify_pwd"},
      {SVURContactRequestHandle::kSetPassword, "/v2/user/set_pwd"},
      {3, "/v2/user/search/mobile"},
      {4, "/v2/user/getmobiles"},
      {SVURContactRequestHandle::kBindMobile, "/v2/user/saveusermobile"},
      {SVURContactRequestHandle::kUnbindMobile, "/v2/user/unbind/mobile"},
  };
  return table;
}

}  // namespace

std::optional<std::string> SVURContactRequestHandle::pathForType(std::int32_t type) {
  auto it = pathTable().find(type);
  if (it == pathTable().end()) return std::nullopt;
  return std::string(it->second);
}

std::optional<std::string> SVURContactRequestHandle::requestURLWithType(std::int32_t type) const {
  return RequestHosts::current().apiBaseURL() + pathForType(type).value_or("");
}

std::optional<rt::Json> SVURContactRequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                                const rt::Json& params) const {
  rt::Json requestParams = params.is_object() ? params : rt::Json::object();
  if (!url) return std::nullopt;

  using F = OAuthQuery::Field;
  rt::Json getParams =
      OAuthQuery::json(SessionManagerAccess::shared()->credentials(),
                       {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID},
                       OAuthQuery::Options::omittingEmptyTokens());
  return rt::Json{{kURLKey, *url}, {kParamsKey, std::move(requestParams)}, {kGetParamsKey, std::move(getParams)}};
}
