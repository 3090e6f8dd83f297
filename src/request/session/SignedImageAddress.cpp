/*
 * Passes an address to RequestSession::signedURL with a fixed set of six OAuth fields to append.
 */
#include "request/session/SignedImageAddress.h"
#include "request/session/RequestSession.h"


std::string SignedImageAddress::of(std::string_view url) {
  using F = OAuthQuery::Field;
  return RequestSession::signedURL(
      url, {F::kAccessToken, F::kOpenID, F::kClientID, F::kScope, F::kTermType, F::kOAuthVersion});
}
