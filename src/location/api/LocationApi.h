#pragma once

// LocationApi: where the location service lives and what every request of it
// carries. The service is the API host's, plain HTTP, under "/v2"; its OAuth
// values travel in the query (the service takes no other form), so they go
// only to the client's own API host.

#include <string>

#include "im/core/OAuthQuery.h"

class LocationApi {
 public:
  static constexpr const char* kClientId = "100018";
  // The fixed private address every request of the service names as its client.
  static constexpr const char* kClientIp = "192.168.1.10";

  // A degree value as the service takes it: six decimals ("%f").
  static std::string decimal(double value);
  // "http://<api host>:<port>/v2".
  static std::string baseAddress();
  // "termType=2&access_token=..&openid=..&client_id=100018&clientip=..&oauth_version=2.0&scope=all",
  // the values as they are: the GET helper escapes the whole address once.
  static std::string commonTail(const std::string& accessToken, const std::string& openId);
  // The OAuth keys of the upload rows, in their order, without termType;
  // values escaped for an address that is sent as it is.
  static std::string escapedOAuthKeys(const std::string& accessToken, const std::string& openId);
  // The user's tokens with the service's client id; the options carry its
  // fixed client address (and the common tail's spelling "termType").
  static OAuthValues oauthValues(const std::string& accessToken, const std::string& openId);
  static OAuthQueryOptions oauthOptions();
};
