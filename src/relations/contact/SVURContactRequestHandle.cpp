/*
 * Builds the URL of a contact request and the description that pairs it with its parameters. The
 * type selects a path in the endpoint table, and the current API host goes in front.
 */
#include "relations/contact/SVURContactRequestHandle.h"

#include "im/core/OAuthQuery.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"

std::optional<std::string> SVURContactRequestHandle::pathForType(std::int32_t type) {
  const ContactEndpoint* endpoint = endpointOfType(type);
  if (!endpoint) return std::nullopt;
  return std::string(endpoint->path);
}

std::optional<std::string> SVURContactRequestHandle::requestURLWithType(std::int32_t type) const {
  // An unknown type contributes an empty path, so the result is the bare host and never nullopt.
  return RequestHosts::current().apiBaseURL() + pathForType(type).value_or("");
}

std::optional<rt::Json> SVURContactRequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                                const rt::Json& params) const {
  // Params that are not an object, such as null or an array, are replaced by an empty object.
  rt::Json requestParams = params.is_object() ? params : rt::Json::object();
  if (!url) return std::nullopt;

  using F = OAuthQuery::Field;
  rt::Json getParams =
      RequestSession::json(*url, {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID},
                           OAuthQuery::Options::omittingEmptyTokens());
  return rt::Json{{kURLKey, *url}, {kParamsKey, std::move(requestParams)}, {kGetParamsKey, std::move(getParams)}};
}
