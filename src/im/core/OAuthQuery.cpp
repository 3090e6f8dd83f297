#include "im/core/OAuthQuery.h"

namespace {

constexpr std::int32_t kOAuthPhoneTermType = 2;

struct OAuthEntry {
  const char* name;
  std::string text;
  std::optional<std::int64_t> number;  // set for the numeric fields
};

std::optional<OAuthEntry> oauthEntry(const ImCredentials& c, OAuthQuery::Field field,
                                     const OAuthQuery::Options& options) {
  using F = OAuthQuery::Field;
  switch (field) {
    case F::kClientID: {
      const std::int32_t id = options.clientID.value_or(c.clientID);
      return OAuthEntry{"client_id", std::to_string(id), id};
    }
    case F::kOpenID:
      if (options.omitEmptyTokens && c.openID.empty()) return std::nullopt;
      return OAuthEntry{"openid", c.openID, std::nullopt};
    case F::kAccessToken:
      if (options.omitEmptyTokens && c.accessToken.empty()) return std::nullopt;
      return OAuthEntry{"access_token", c.accessToken, std::nullopt};
    case F::kScope:
      return OAuthEntry{"scope", "all", std::nullopt};
    case F::kOAuthVersion:
      return OAuthEntry{"oauth_version", "2.0", std::nullopt};
    case F::kTermType:
      return OAuthEntry{"termtype", std::to_string(kOAuthPhoneTermType), kOAuthPhoneTermType};
    case F::kClientIP:
      return OAuthEntry{"clientip", options.clientIP, std::nullopt};
  }
  return std::nullopt;
}

}  // namespace

OAuthQuery::Pairs OAuthQuery::pairs(const ImCredentials& credentials,
                                    std::initializer_list<Field> fields, const Options& options) {
  Pairs out;
  for (Field field : fields) {
    if (auto entry = oauthEntry(credentials, field, options))
      out.emplace_back(entry->name, std::move(entry->text));
  }
  return out;
}

rt::Json OAuthQuery::json(const ImCredentials& credentials, std::initializer_list<Field> fields,
                          const Options& options) {
  rt::Json out = rt::Json::object();
  for (Field field : fields) {
    auto entry = oauthEntry(credentials, field, options);
    if (!entry) continue;
    if (entry->number) {
      out[entry->name] = *entry->number;
    } else {
      out[entry->name] = std::move(entry->text);
    }
  }
  return out;
}
