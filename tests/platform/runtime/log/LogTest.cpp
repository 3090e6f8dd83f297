/*
 * Checks that the log masks secret values before a line goes anywhere, and that levels and file
 * errors behave. The first test feeds text straight to the redaction function. The second sends
 * secrets through the logging calls and looks for them in both the file and the observer, and the
 * third covers filtering and a log file that cannot be opened. The log's settings are static, so
 * each test that logs sets the level and console it needs.
 */
#include "platform/runtime/log/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/storage/Files.h"
#include "tests/support/TestHome.h"

using rt::Log;

TEST(LogTest, SecretsAreMaskedInEveryForm) {
  // The input and the exact text expected back, so a row also proves that the characters around a
  // secret are left alone. A bare number in JSON comes back as a quoted "***", which keeps the
  // text valid JSON. Words that go on past a key name, such as tokens or openIdCount, keep their
  // values.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"GET /login?username=bob&password=hunter2&x=1", "GET /login?username=bob&password=***&x=1"},
      {"https://h/v2/user/get_info?userId=5&access_token=a.b-c_d&client_id=100018",
       "https://h/v2/user/get_info?userId=5&access_token=***&client_id=100018"},
      {"refresh_token=r1 access_token=a1", "refresh_token=*** access_token=***"},
      {R"({"password":"se\"cr,et","userId":"5"})", R"({"password":"***","userId":"5"})"},
      {R"({"access_token" : 12345, "scope":"all"})", R"({"access_token" : "***", "scope":"all"})"},
      {R"({"strPassword":"p1","strAccessToken":"t1","appPWD":"p2"})",
       R"({"strPassword":"***","strAccessToken":"***","appPWD":"***"})"},
      {R"(body: "{\"password\":\"pw1\",\"userId\":\"5\"}")", R"(body: "{\"password\":\"***\",\"userId\":\"5\"}")"},
      {"{\n    password = 123456;\n    userId = 42;\n}", "{\n    password = ***;\n    userId = 42;\n}"},
      {"PASSWORD: 'a b c' then", "PASSWORD: *** then"},
      {"<key>password</key>\n\t<string>pw</string>", "<key>password</key>\n\t<string>***</string>"},
      {"Authorization: Bearer abc.def", "Authorization: Bearer ***"},
      {"client_secret=s&clientKey=k", "client_secret=***&clientKey=***"},
      {"GET /v2/t/list?access_token=a&openid=9&client_id=100018", "GET /v2/t/list?access_token=***&openid=***&client_id=100018"},
      {R"({"stropenid":"o-77","open_id":12,"openIdCount":3})", R"({"stropenid":"***","open_id":"***","openIdCount":3})"},
      // A key is the whole word before the separator, in any case, with space around.
      {"mytokenpassword=zz x_token:abc,def TOKEN=4;token =5", "mytokenpassword=*** x_token:***,def TOKEN=***;token =***"},
      {"secret= x api_key = \"6\" ApiKey:5", "secret= *** api_key = *** ApiKey:***"},
      // Values that are no secrets stay.
      {"token_uid=42&userId=7", "token_uid=42&userId=7"},
      {"tokens=4 xtoken_=5 client-key=3 \u00e9access_token=1", "tokens=4 xtoken_=5 client-key=3 \u00e9access_token=1"},
      {"password=&next=1", "password=&next=1"},
      {"nothing to hide {} here", "nothing to hide {} here"},
      // Quoted values: escapes, but no escaped line end, and no unclosed quote.
      {R"(token="a\"b" z)", R"(token=*** z)"},
      {"token=\"a\\\nb\" pwd='x", "token=\"a\\\nb\" pwd='x"},
      {"pwd=\"open x", "pwd=\"open x"},
      // Spaces are space, tabs, line and form feeds; other controls are a value.
      {"token=\t\r\n\f\v5 secret=\x1c" "6", "token=\t\r\n\f\v*** secret=***"},
      // Several forms in one line, and key names at the line's ends.
      {R"({"token":"t"} password=p&x_openid=)", R"({"token":"***"} password=***&x_openid=)"},
      {"apikey=1", "apikey=***"},
      // Beyond ASCII: the request log's own entries, letters that join a word,
      // and spaces of their own.
      {"\n\u65f6\u95f4:2026-12-16 21:00:00++++++\u5185\u5bb9 https-->:https://h/x?access_token=a&openid=9",
       "\n\u65f6\u95f4:2026-12-16 21:00:00++++++\u5185\u5bb9 https-->:https://h/x?access_token=***&openid=***"},
      {"\u5bc6token=1 \u00e9pwd=2 token=\u5bc6", "\u5bc6token=1 \u00e9pwd=2 token=***"},
      {"token\u3000=\u30005 secret=a\u3000b", "token\u3000=\u3000*** secret=***\u3000b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::redactSecrets(c.in), c.out) << c.in;
    // A letter beyond ASCII joined to a key sends the line through the regular expressions: the same end.
    EXPECT_EQ(rt::redactSecrets("\u00e9x=1 " + std::string(c.in)), "\u00e9x=1 " + std::string(c.out)) << c.in;
  }
}

TEST(LogTest, SecretsNeverReachFileOrObserver) {
  const auto file = testing_support::currentTestHome() / "client.log";
  std::mutex mutex;
  std::vector<std::string> seen;
  Log::setConsole(false);
  Log::setLevel(Log::Level::Debug);
  ASSERT_TRUE(Log::setFile(file).ok());
  Log::setObserver([&](Log::Level, const std::string& line) {
    std::lock_guard lock(mutex);
    seen.push_back(line);
  });

  // The key stands in the format and the secret in an argument, so neither part looks like a
  // secret by itself. Masking works only on the finished line.
  Log::info("login of {} with password={}", "bob", "hunter2");
  Log::debug("reply {}", R"({"access_token":"tok123","refresh_token":"ref456"})");
  Log::error("GET /x?openid=9&access_token={}", "tok123");
  // Takes its text as it stands: the braces are not a placeholder and must still be there in the
  // seen line.
  Log::plain(R"(plain {} line "password":"hunter2")");
  // The file is read back right after this, so buffered lines have to be written out first.
  Log::flush();

  // A file that cannot be read gives "", in which no secret would be found either. The last check,
  // which looks for a real line, keeps that from passing.
  const std::string written = rt::Files::readAll(file).valueOr("");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "login of bob with password=***");
  EXPECT_EQ(seen[3], R"(plain {} line "password":"***")");
  for (const char* secret : {"hunter2", "tok123", "ref456"}) {
    EXPECT_EQ(written.find(secret), std::string::npos) << secret;
    for (const std::string& line : seen) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // The file adds a level tag and a line end, while the observer gets the bare message.
  EXPECT_NE(written.find("[info] login of bob with password=***\n"), std::string::npos) << written;
}

TEST(LogTest, LevelFiltersLinesAndFileErrorsAreValues) {
  std::vector<std::pair<Log::Level, std::string>> seen;
  Log::setConsole(false);
  Log::setObserver([&](Log::Level level, const std::string& line) { seen.emplace_back(level, line); });
  // Under Warn the debug, info and plain lines are dropped, and under Off even an error is. Of the
  // seven calls two reach the observer.
  Log::setLevel(Log::Level::Warn);
  Log::debug("d");
  Log::info("i");
  Log::plain("p");
  Log::warn("w {}", 1);
  Log::error("e");
  Log::setLevel(Log::Level::Off);
  Log::error("hidden");
  EXPECT_EQ(seen, (std::vector<std::pair<Log::Level, std::string>>{{Log::Level::Warn, "w 1"},
                                                                    {Log::Level::Error, "e"}}));

  // A plain file used as a folder makes the path below it impossible to open, which has to come
  // back as a failed status.
  const auto blocker = testing_support::currentTestHome() / "a file";
  ASSERT_TRUE(rt::Files::createFile(blocker, "").ok());
  EXPECT_FALSE(Log::setFile(blocker / "x.log").ok());
}
