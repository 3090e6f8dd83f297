#pragma once

// SVFDUserCenter: the signed-in user and profile for the feature screens, and
// URLs decorated with the IM session's OAuth query ("scope", "oauth_version",
// "client_id", "access_token", "openid", in that order). The query is built
// once per access token and kept process-wide under a mutex, so callers on
// any thread see one consistent query. Until an access token has been seen
// there is no query and a URL is given back unchanged.

#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"

class SVModelUser;
class SVModelUserInfo;

class SVFDUserCenter {
 public:
  // SVUserController's selected user; nullptr when none.
  static std::shared_ptr<SVModelUser> getCurrentUser();
  // The signed-in user's profile from the user store; nullptr when none.
  static std::shared_ptr<SVModelUserInfo> getCurrentUserInfo();
  // "<url>?<query>", percent-escaped ("?", "&" and "=" stay).
  static std::string getHttpProxyUrlFromTavrin(const std::string& url);
  // The URL unchanged.
  static std::string getHttpProxyUrl(const std::string& url);
  // The parameters the query was last built from (null before any token).
  static rt::Json oauthParameters();
};
