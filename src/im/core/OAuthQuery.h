#pragma once

// OAuthQuery: the OAuth fields with which a request to the back end proves
// itself, built from the session's credentials. Every caller names the
// fields it sends, in its own order; the builder gives their names and values
// and writes them as query parameters, as a JSON object (client id and
// terminal type as numbers) or as (name, value) pairs for a caller that
// escapes them itself.
//
// Stateless; safe from any thread.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "im/core/ImSessionAccess.h"
#include "platform/runtime/core/Json.h"

struct OAuthQueryOptions {
  // Leaves out an empty open id or access token.
  bool omitEmptyTokens = false;
  // Sent as client_id in place of the registered client.
  std::optional<std::int32_t> clientID;
  std::string clientIP;

  static OAuthQueryOptions withClientID(std::int32_t id) {
    OAuthQueryOptions options;
    options.clientID = id;
    return options;
  }
  static OAuthQueryOptions withClientIP(std::string ip) {
    OAuthQueryOptions options;
    options.clientIP = std::move(ip);
    return options;
  }
  static OAuthQueryOptions omittingEmptyTokens() {
    OAuthQueryOptions options;
    options.omitEmptyTokens = true;
    return options;
  }
};

class OAuthQuery {
 public:
  enum class Field {
    kClientID,      // "client_id": the registered client (or the override)
    kOpenID,        // "openid"
    kAccessToken,   // "access_token"
    kScope,         // "scope=all"
    kOAuthVersion,  // "oauth_version=2.0"
    kTermType,      // "termtype=2", the phone
    kClientIP,      // "clientip": the options' address
  };

  using Options = OAuthQueryOptions;

  using Pairs = std::vector<std::pair<std::string, std::string>>;

  static Pairs pairs(const ImCredentials& credentials, std::initializer_list<Field> fields,
                     const Options& options = {});
  // Client id and terminal type as numbers, the rest as text.
  static rt::Json json(const ImCredentials& credentials, std::initializer_list<Field> fields,
                       const Options& options = {});
};
