/*
 * Turns a caller's list of fields into OAuth parameters. One switch decides the name, text and
 * optional number of each field, and the pair, query-text and JSON writers all draw on it, so they
 * agree on names and on which fields are left out. The order of the pairs and of the query text is
 * the order of the caller's list. No state is kept between calls.
 */
#include "im/core/OAuthQuery.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/text/PercentEscape.h"

namespace {

constexpr std::int32_t kOAuthPhoneTermType = 2;

struct OAuthEntry {
  std::string name;
  std::string text;
  std::optional<std::int64_t> number;  // set for the numeric fields
};

std::optional<std::int64_t> decimalNumber(const std::string& text) {
  // Eighteen digits always fit in 64 bits, so the conversion below cannot overflow and throw.
  // Empty text, a sign or any other non-digit gives no number, and the value then stays text.
  if (text.empty() || text.size() > 18) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; }))
    return std::nullopt;
  return std::stoll(text);
}

std::optional<OAuthEntry> oauthEntry(const OAuthValues& c, OAuthQuery::Field field,
                                     const OAuthQuery::Options& options) {
  using F = OAuthQuery::Field;
  switch (field) {
    case F::kClientID: {
      // The override wins over the session's client id and carries its number directly, without
      // parsing.
      if (options.clientID) return OAuthEntry{"client_id", std::to_string(*options.clientID), *options.clientID};
      return OAuthEntry{"client_id", c.clientID, decimalNumber(c.clientID)};
    }
    case F::kOpenID:
      // Without omitEmptyTokens an empty open id is still sent, as "openid=" in query text; the
      // access token follows the same rule.
      if (options.omitEmptyTokens && c.openID.empty()) return std::nullopt;
      return OAuthEntry{"openid", c.openID, std::nullopt};
    case F::kRefreshToken:
      return OAuthEntry{"refresh_token", c.refreshToken, std::nullopt};
    case F::kExpiresIn:
      return OAuthEntry{"expires_in", c.expiresIn, std::nullopt};
    case F::kTokenType:
      return OAuthEntry{"token_type", "bearer", std::nullopt};
    case F::kAccessToken:
      if (options.omitEmptyTokens && c.accessToken.empty()) return std::nullopt;
      return OAuthEntry{"access_token", c.accessToken, std::nullopt};
    case F::kScope:
      return OAuthEntry{"scope", "all", std::nullopt};
    case F::kOAuthVersion:
      return OAuthEntry{"oauth_version", options.oauthVersion, std::nullopt};
    case F::kTermType:
      return OAuthEntry{options.termTypeName, std::to_string(kOAuthPhoneTermType), kOAuthPhoneTermType};
    case F::kClientIP:
      return OAuthEntry{"clientip", options.clientIP, std::nullopt};
  }
  return std::nullopt;
}

}  // namespace

// Leaves expiresIn empty, since the credentials carry no such value; a caller that asks for
// kExpiresIn from them sends an empty one.
OAuthValues OAuthValues::of(const ImCredentials& credentials) {
  OAuthValues values;
  values.clientID = std::to_string(credentials.clientID);
  values.openID = credentials.openID;
  values.accessToken = credentials.accessToken;
  values.refreshToken = credentials.refreshToken;
  return values;
}

OAuthQuery::Pairs OAuthQuery::pairs(const ImCredentials& credentials,
                                    std::initializer_list<Field> fields, const Options& options) {
  return pairs(OAuthValues::of(credentials), fields, options);
}

OAuthQuery::Pairs OAuthQuery::pairs(const OAuthValues& values, std::initializer_list<Field> fields,
                                    const Options& options) {
  Pairs out;
  for (Field field : fields) {
    // An omitted field adds no pair at all, so no empty name or stray separator reaches the query
    // text.
    if (auto entry = oauthEntry(values, field, options)) out.emplace_back(std::move(entry->name), std::move(entry->text));
  }
  return out;
}

std::string OAuthQuery::text(const OAuthValues& values, std::initializer_list<Field> fields, Escaping escaping,
                             const Options& options) {
  std::string out;
  for (auto& [name, value] : pairs(values, fields, options)) {
    // The separator goes before each pair except the first: client id 7 followed by the scope
    // gives "client_id=7&scope=all".
    if (!out.empty()) out += '&';
    out += name;
    out += '=';
    // Only values are escaped; the names go out as they are, including a termTypeName set by the
    // caller.
    out += escaping == Escaping::kEachValue ? rt::percentEscape(value, rt::kUrlQueryValueCharacters) : value;
  }
  return out;
}

rt::Json OAuthQuery::json(const ImCredentials& credentials, std::initializer_list<Field> fields,
                          const Options& options) {
  const OAuthValues values = OAuthValues::of(credentials);
  rt::Json out = rt::Json::object();
  for (Field field : fields) {
    auto entry = oauthEntry(values, field, options);
    if (!entry) continue;
    // The number takes precedence over the text, so a client id of 7 is written as 7 and not "7".
    // A field listed twice is overwritten here, while the pairs would repeat it.
    if (entry->number) {
      out[entry->name] = *entry->number;
    } else {
      out[entry->name] = std::move(entry->text);
    }
  }
  return out;
}
