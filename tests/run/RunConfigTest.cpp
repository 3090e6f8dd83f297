/*
 * Checks how the run's configuration is read from JSON or a file, and how its gaps are reported.
 * Reading and completeness are separate steps: fromJson accepts a configuration with accounts left
 * out, and missingAccounts then tells what the demo still needs. Failures come back as a status
 * whose message the tests search for the words a user needs to mend the file.
 */
#include "tools/run/RunConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/app/Home.h"

namespace {

TEST(RunConfigTest, KeysOverrideDefaultsAndRoundTrip) {
  auto config = run::RunConfig::fromJson(rt::Json::parse(
      R"({"imEntryHost": "10.0.0.5", "loginPort": 6070, "apiPort": 8080,
          "sender": {"account": "ann", "password": "pw"}})"));
  ASSERT_TRUE(config.ok()) << config.status().toString();
  EXPECT_EQ(config->imEntryHost, "10.0.0.5");
  EXPECT_EQ(config->loginPort, 6070);
  EXPECT_EQ(config->serverListPort, 9000);  // left out: the default
  EXPECT_EQ(config->apiPort, 8080);
  EXPECT_EQ(config->sender.account, "ann");
  EXPECT_EQ(config->receiver.account, "");

  // The written form must read back to the same JSON, defaults filled in included, so a
  // configuration can be handed on as a file.
  auto again = run::RunConfig::fromJson(config->toJson());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->toJson(), config->toJson());
}

TEST(RunConfigTest, BadValuesAreRefusedWithTheKeyNamed) {
  struct Case {
    const char* json;
    const char* key;
  };
  // Ports must be JSON numbers that fit a port: 0 and 70000 fall outside 1 to 65535, and "8087" in
  // quotes is refused, not converted. For a nested value the message must name the inner key, here
  // "password".
  const Case cases[] = {
      {R"({"loginPort": 0})", "loginPort"},
      {R"({"loginPort": 70000})", "loginPort"},
      {R"({"apiPort": "8087"})", "apiPort"},
      {R"({"imEntryHost": 5})", "imEntryHost"},
      {R"({"sender": "ann"})", "sender"},
      {R"({"receiver": {"password": 1}})", "password"},
  };
  for (const auto& c : cases) {
    auto config = run::RunConfig::fromJson(rt::Json::parse(c.json));
    ASSERT_FALSE(config.ok()) << c.json;
    EXPECT_NE(config.status().message().find(c.key), std::string::npos) << config.status().message();
  }
  EXPECT_FALSE(run::RunConfig::fromJson(rt::Json::array()).ok());
}

TEST(RunConfigTest, FilesThatCannotBeReadOrParsedAreReported) {
  EXPECT_FALSE(run::RunConfig::fromFile("/nonexistent/hosts.json").ok());
  std::filesystem::create_directories(rt::Home::shared().tmp());
  const auto path = rt::Home::shared().tmp() / "hosts.json";
  // The object is cut off after its comma. The temporary stream closes at the end of this
  // statement, so the text is on disk before fromFile reads it.
  std::ofstream(path) << "{\"loginPort\": 5070,";
  auto config = run::RunConfig::fromFile(path.string());
  ASSERT_FALSE(config.ok());
  EXPECT_NE(config.status().message().find("not valid JSON"), std::string::npos);
}

}  // namespace

TEST(RunConfigTest, MissingAccountsAreNamed) {
  run::RunConfig config;
  EXPECT_EQ(config.missingAccounts(),
            "the demo needs two accounts; the configuration has no \"sender\".\"account\", \"sender\".\"password\", "
            "\"receiver\".\"account\", \"receiver\".\"password\"");
  config.sender = {"alice", "secret"};
  // An empty password counts as missing, so of the four gaps just this one is still named.
  config.receiver = {"bob", ""};
  EXPECT_EQ(config.missingAccounts(), "the demo needs two accounts; the configuration has no \"receiver\".\"password\"");
  config.receiver.password = "secret";
  EXPECT_EQ(config.missingAccounts(), std::nullopt);
}
