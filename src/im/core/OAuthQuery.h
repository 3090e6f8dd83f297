#pragma once

// OAuthQuery: the one builder of the OAuth fields with which a request to a
// back end proves itself, filled from the IM session's credentials or from
// another session's values (the English module's, the location service's).
// Every caller names the fields it sends, in its own order; the builder gives
// their names and values and writes them as query text (each value escaped
// once, or raw for a GET helper that escapes the whole address), as a JSON
// object (client id and terminal type as numbers) or as (name, value) pairs
// for a caller that escapes them itself. What differs between the services
// (the OAuth version, the client id, the client address, the spelling of the
// terminal type's name) comes in the options.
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

// What a signed query is filled from, all as text.
struct OAuthValues {
  std::string clientID;
  std::string openID;
  std::string accessToken;
  std::string refreshToken;
  std::string expiresIn;

  static OAuthValues of(const ImCredentials& credentials);
};

struct OAuthQueryOptions {
  // Leaves out an empty open id or access token.
  bool omitEmptyTokens = false;
  // Sent as client_id in place of the registered client.
  std::optional<std::int32_t> clientID;
  std::string clientIP;
  // "2.0" for the IM back end's services; the English module sends "2.a".
  std::string oauthVersion = "2.0";
  // The location service spells it "termType" in its common tail.
  std::string termTypeName = "termtype";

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
    kOAuthVersion,  // "oauth_version": the options' version
    kTermType,      // "termtype=2", the phone (the options' spelling)
    kClientIP,      // "clientip": the options' address
    kExpiresIn,     // "expires_in"
    kRefreshToken,  // "refresh_token"
    kTokenType,     // "token_type=bearer"
  };

  enum class Escaping {
    kEachValue,  // each value percent-escaped once, so a token never breaks the query
    kRaw,        // for a GET helper that escapes the whole address once
  };

  using Options = OAuthQueryOptions;

  using Pairs = std::vector<std::pair<std::string, std::string>>;

  static Pairs pairs(const ImCredentials& credentials, std::initializer_list<Field> fields,
                     const Options& options = {});
  static Pairs pairs(const OAuthValues& values, std::initializer_list<Field> fields, const Options& options = {});
  // "name=value&name=value", without a leading "?" or "&".
  static std::string text(const OAuthValues& values, std::initializer_list<Field> fields, Escaping escaping,
                          const Options& options = {});
  // Client id and terminal type as numbers, the rest as text.
  static rt::Json json(const ImCredentials& credentials, std::initializer_list<Field> fields,
                       const Options& options = {});
};
