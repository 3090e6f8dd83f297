/*
 * Builds the address prefix and the OAuth part of the query that location requests share. Both
 * query builders pass the same tokens and client address to OAuthQuery::text and differ in key
 * list, escaping and the spelling of termType.
 */
#include "location/api/LocationApi.h"

#include <cstdio>

#include "request/core/RequestHosts.h"

std::string LocationApi::baseAddress() { return RequestHosts::current().apiBaseURL() + "/v2"; }

OAuthValues LocationApi::oauthValues(const std::string& accessToken, const std::string& openId) {
  OAuthValues values;
  values.clientID = kClientId;
  values.accessToken = accessToken;
  values.openID = openId;
  return values;
}

OAuthQueryOptions LocationApi::oauthOptions() { return OAuthQueryOptions::withClientIP(kClientIp); }

std::string LocationApi::commonTail(const std::string& accessToken, const std::string& openId) {
  using F = OAuthQuery::Field;
  // A local copy, so the spelling set below reaches this tail and leaves escapedOAuthKeys() as it
  // is.
  OAuthQueryOptions options = oauthOptions();
  options.termTypeName = "termType";
  return OAuthQuery::text(oauthValues(accessToken, openId),
                          {F::kTermType, F::kAccessToken, F::kOpenID, F::kClientID, F::kClientIP, F::kOAuthVersion,
                           F::kScope},
                          OAuthQuery::Escaping::kRaw, options);
}

std::string LocationApi::escapedOAuthKeys(const std::string& accessToken, const std::string& openId) {
  using F = OAuthQuery::Field;
  return OAuthQuery::text(oauthValues(accessToken, openId),
                          {F::kAccessToken, F::kOpenID, F::kClientID, F::kClientIP, F::kOAuthVersion, F::kScope},
                          OAuthQuery::Escaping::kEachValue, oauthOptions());
}

std::string LocationApi::decimal(double value) {
  char buffer[64];
  // A degree needs at most 11 characters, as in "-114.037540"; a far larger number would be cut at
  // 63 and still end in a null.
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}
