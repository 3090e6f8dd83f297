/*
 * Adds the session's OAuth values to a request as pairs, as JSON or as a signed address. The three
 * builders all go through credentialsFor, so the host rule sits in one place, and OAuthQuery forms
 * the fields.
 */
#include "request/session/RequestSession.h"

#include "im/session/SessionManagerAccess.h"
#include "platform/net/http/HttpURL.h"
#include "request/core/RequestHosts.h"

std::optional<ImCredentials> RequestSession::credentialsFor(std::string_view url) {
  if (!RequestHosts::isOwnAddress(url)) return std::nullopt;
  return SessionManagerAccess::shared()->credentials();
}

// Takes no address, so a true answer does not mean that a given request will carry the token.
bool RequestSession::hasAccessToken() { return !SessionManagerAccess::shared()->credentials().accessToken.empty(); }

OAuthQuery::Pairs RequestSession::pairs(std::string_view url, std::initializer_list<Field> fields,
                                        const Options& options) {
  const auto credentials = credentialsFor(url);
  if (!credentials) return {};
  return OAuthQuery::pairs(*credentials, fields, options);
}

rt::Json RequestSession::json(std::string_view url, std::initializer_list<Field> fields, const Options& options) {
  const auto credentials = credentialsFor(url);
  if (!credentials) return rt::Json::object();
  return OAuthQuery::json(*credentials, fields, options);
}

std::string RequestSession::signedURL(std::string_view url, std::initializer_list<Field> fields,
                                      const Options& options) {
  const auto credentials = credentialsFor(url);
  // The caller gets a usable address either way and cannot tell from the call that it went
  // unsigned.
  if (!credentials) return std::string(url);
  return net::appendQuery(url, OAuthQuery::pairs(*credentials, fields, options));
}
