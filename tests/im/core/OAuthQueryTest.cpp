/*
 * Checks how credentials turn into OAuth parameters, once as text pairs and once as JSON. The
 * caller's field list decides which parameters appear and in what order, and the options change
 * single values or drop empty tokens. A table runs the pair form through its variants, while the
 * JSON form is compared as dumped text, where order and number types both show.
 */
#include "im/core/OAuthQuery.h"

#include <gtest/gtest.h>

namespace {

using OAuthField = OAuthQuery::Field;

ImCredentials oauthTestCredentials(std::string accessToken, std::string openID) {
  ImCredentials c;
  c.clientID = 100018;
  c.accessToken = std::move(accessToken);
  c.openID = std::move(openID);
  return c;
}

// Every variant the callers use: their field order, the client id override,
// the client address, and empty tokens kept or left out.
TEST(OAuthQueryTest, BuildsTheFieldsInTheCallersOrder) {
  struct Case {
    const char* name;
    ImCredentials credentials;
    // The list only refers to an array that lives as long as the cases table, so a Case copied out
    // of the test would be left with a dangling list.
    std::initializer_list<OAuthField> fields;
    OAuthQuery::Options options;
    OAuthQuery::Pairs expected;
  };
  // Without an option the client id comes from the credentials, 100018, and withClientID(7) sends
  // 7 instead. Empty tokens stay as pairs with an empty value unless omittingEmptyTokens is given;
  // it judges each token by itself, so "tok" with an empty openID leaves just access_token.
  const Case cases[] = {
      {"file server",
       oauthTestCredentials("tok", "open"),
       {OAuthField::kClientID, OAuthField::kOpenID, OAuthField::kAccessToken, OAuthField::kScope,
        OAuthField::kOAuthVersion},
       {},
       {{"client_id", "100018"},
        {"openid", "open"},
        {"access_token", "tok"},
        {"scope", "all"},
        {"oauth_version", "2.0"}}},
      {"profile read-back with another client id",
       oauthTestCredentials("tok", "open"),
       {OAuthField::kOpenID, OAuthField::kScope, OAuthField::kOAuthVersion, OAuthField::kTermType,
        OAuthField::kAccessToken, OAuthField::kClientID},
       OAuthQuery::Options::withClientID(7),
       {{"openid", "open"},
        {"scope", "all"},
        {"oauth_version", "2.0"},
        {"termtype", "2"},
        {"access_token", "tok"},
        {"client_id", "7"}}},
      {"graph with the client address",
       oauthTestCredentials("", ""),
       {OAuthField::kOAuthVersion, OAuthField::kScope, OAuthField::kClientIP,
        OAuthField::kAccessToken, OAuthField::kOpenID, OAuthField::kClientID},
       OAuthQuery::Options::withClientIP("10.1.2.3"),
       {{"oauth_version", "2.0"},
        {"scope", "all"},
        {"clientip", "10.1.2.3"},
        {"access_token", ""},
        {"openid", ""},
        {"client_id", "100018"}}},
      {"empty tokens left out",
       oauthTestCredentials("", ""),
       {OAuthField::kClientID, OAuthField::kAccessToken, OAuthField::kTermType, OAuthField::kScope,
        OAuthField::kOAuthVersion, OAuthField::kOpenID},
       OAuthQuery::Options::omittingEmptyTokens(),
       {{"client_id", "100018"}, {"termtype", "2"}, {"scope", "all"}, {"oauth_version", "2.0"}}},
      {"present tokens kept when empty ones are left out",
       oauthTestCredentials("tok", ""),
       {OAuthField::kAccessToken, OAuthField::kOpenID},
       OAuthQuery::Options::omittingEmptyTokens(),
       {{"access_token", "tok"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OAuthQuery::pairs(c.credentials, c.fields, c.options), c.expected) << c.name;
  }
}

TEST(OAuthQueryTest, JsonCarriesClientIdAndTerminalTypeAsNumbers) {
  const rt::Json json =
      OAuthQuery::json(oauthTestCredentials("tok", "open"),
                       {OAuthField::kClientID, OAuthField::kAccessToken, OAuthField::kTermType,
                        OAuthField::kScope, OAuthField::kOAuthVersion, OAuthField::kOpenID});
  EXPECT_EQ(
      json.dump(),
      R"({"client_id":100018,"access_token":"tok","termtype":2,"scope":"all","oauth_version":"2.0",)"
      R"("openid":"open"})");
  // The pair form gives termtype as the text "2"; here it must be the number 2, while
  // oauth_version stays the string "2.0".
  EXPECT_TRUE(json["client_id"].is_number());
  EXPECT_TRUE(json["termtype"].is_number());
}

}  // namespace
