// A phone's client killed and started again on the same home signs in by
// itself (the stand-in takes the numeric user id the automatic login sends)
// and fetches what came for its user meanwhile.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLineBound = 60s;

// A text message from one demo person to another, waiting on the store.
void storeText(backend::ImBackend& im, std::int64_t from, std::int64_t to, const std::string& text) {
  auto model = SVTextChatMessaegModel::create();
  model->content = model->description = text;
  model->fromUserID = static_cast<std::int32_t>(from);
  model->setToUserID(static_cast<std::int32_t>(to));
  model->fromAppID = model->toAppID = model->appID = 2001;
  model->fromTerminalType = 2;
  model->uniqueID = 77;
  const auto content = ChatMessageCoder::encode(*model);
  ASSERT_TRUE(content.ok());
  backend::ImStoredMessage stored;
  stored.senderUserId = static_cast<std::uint32_t>(from);
  stored.senderTermType = 2;
  stored.acceptors = {static_cast<std::uint32_t>(to)};
  stored.fromAppId = stored.toAppId = 2001;
  stored.messageType = 1001;
  stored.content = *content;
  stored.createTime = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  im.directory().saveMessage(stored);
}

// Reads the client's lines until one starts with `prefix`; every line read so far in `said`.
bool readUntil(run::ChildProcess& child, const std::string& prefix, std::string& said) {
  const auto deadline = std::chrono::steady_clock::now() + kLineBound;
  while (std::chrono::steady_clock::now() < deadline) {
    auto line = child.readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()));
    if (!line) return false;
    said += *line + "\n";
    if (line->rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(DemoClientRelaunchTest, AKilledClientStartedAgainSignsInByItselfAndFetchesWhatCameMeanwhile) {
  auto started = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(started.ok()) << started.status().toString();
  auto& backend = **started;
  run::DemoPerson mother, teacher;
  for (const auto& person : backend.people()) {
    if (person.account == "parent") mother = person;
    if (person.account == "teacher") teacher = person;
  }
  ASSERT_NE(mother.userId, 0);
  const auto home = testing_support::currentTestHome();
  const std::string configFile = (home / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(configFile, backend.config().toJson().dump()).ok());
  const std::string phone = (home / "phone").string();
  auto client = [&](const std::string& password, const std::string& count) {
    return run::ChildProcess::start(testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
                                    {"--client", "--config", configFile, "--home", phone, "--account", "parent",
                                     "--password", password, "--receive", count, "--login-timeout", "30"});
  };

  // The first start logs in through the login screen and takes the four
  // messages waiting for the mother; then the process is killed.
  std::string said;
  {
    auto first = client(mother.password, "100");
    ASSERT_TRUE(first.ok()) << first.status().toString();
    ASSERT_TRUE(readUntil(**first, "login screen shown", said)) << said;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(readUntil(**first, "received: ", said)) << said;
  }  // SIGKILL

  const std::string meanwhile = "林老师: 明天的春游改到下周三。";
  storeText(backend.im(), teacher.userId, mother.userId, meanwhile);

  // Started again with a password that would fail on the login screen: the
  // kept user signs in by itself and the new message arrives.
  said.clear();
  auto second = client("not-the-password", "5");
  ASSERT_TRUE(second.ok()) << second.status().toString();
  ASSERT_TRUE(readUntil(**second, "the phone keeps user " + std::to_string(mother.userId), said)) << said;
  ASSERT_TRUE(readUntil(**second, "status: online", said)) << said;
  ASSERT_TRUE(readUntil(**second, "received: \"" + meanwhile + "\"", said)) << said;
  ASSERT_TRUE(readUntil(**second, "logged out", said)) << said;
  EXPECT_EQ((*second)->wait(30s), 0) << said;
  EXPECT_EQ(said.find("login screen shown"), std::string::npos) << said;
}

}  // namespace
