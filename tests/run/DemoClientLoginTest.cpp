// A demo client whose login fails says why at once: a wrong password, a
// login server that refuses the connection, one that never answers.

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/backend/im/UnansweredPort.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;

// A loopback port nobody listens on: taken from the system, then let go.
std::uint16_t closedPort() {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  const auto port = acceptor.local_endpoint().port();
  acceptor.close();
  return port;
}

// Runs one demo client against the configuration; its "failed:" line, or
// what it printed when there was none.
std::string failedLogin(const run::RunConfig& config, const run::DemoAccount& account) {
  const auto home = testing_support::currentTestHome();
  const std::string configFile = (home / "hosts.json").string();
  EXPECT_TRUE(run::writePrivateFile(configFile, config.toJson().dump()).ok());
  auto child = run::ChildProcess::start(
      testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
      {"--client", "--config", configFile, "--home", (home / "phone").string(), "--account",
       account.account, "--password", account.password, "--receive", "1", "--login-timeout", "5"});
  if (!child.ok()) return child.status().toString();
  std::string said;
  while (auto line = (*child)->readLine(30s)) {
    if (line->rfind("failed: ", 0) == 0) {
      EXPECT_EQ((*child)->wait(10s), 1) << *line;
      return *line;
    }
    said += *line + "\n";
  }
  return said;
}

TEST(DemoClientLoginTest, AFailedLoginNamesItsReason) {
  auto backend = run::DemoBackend::start();
  ASSERT_TRUE(backend.ok()) << backend.status().toString();
  backend::UnansweredPort unanswered;
  ASSERT_TRUE(unanswered.open().ok());

  struct Case {
    const char* name;
    std::uint16_t loginPort;  // 0: the stand-in's
    const char* password;
    const char* reason;
  };
  const Case cases[] = {
      {"wrong password", 0, "not-the-password", "failed: logging in: wrong account or password"},
      {"refused", closedPort(), nullptr, "refused the connection"},
      {"time-out", unanswered.port(), nullptr, "failed: logging in: time-out: "},
  };
  for (const auto& c : cases) {
    run::RunConfig config = (*backend)->config();
    if (c.loginPort) config.loginPort = c.loginPort;
    run::DemoAccount account = config.receiver;
    if (c.password) account.password = c.password;
    const auto line = failedLogin(config, account);
    EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
  }
}

}  // namespace
