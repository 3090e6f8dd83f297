#include "request/session/SignedImageAddress.h"

#include "im/core/OAuthQuery.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/net/http/HttpURL.h"
#include "request/core/RequestHosts.h"

std::string SignedImageAddress::of(std::string_view url) {
  if (!RequestHosts::isOwnAddress(url)) return std::string(url);
  using F = OAuthQuery::Field;
  return net::appendQuery(url, OAuthQuery::pairs(SessionManagerAccess::shared()->credentials(),
                                                 {F::kAccessToken, F::kOpenID, F::kClientID, F::kScope, F::kTermType,
                                                  F::kOAuthVersion}));
}
