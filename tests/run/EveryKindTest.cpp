// A second demo client sends one message of every kind the chat shows
// through the chat's own send path; a receiving client of the demo school
// stores each with what its bubble shows, and the media came through the
// stand-in's file service as real files of their kind.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/backend/im/ImFileService.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/EveryKindSender.h"
#include "tools/run/OpenToOthers.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;

// A client's lines until one starts with `prefix`, it fails or it ends;
// every line it said goes into `said`.
bool saidLine(run::ChildProcess& client, const std::string& prefix, std::vector<std::string>& said,
              std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    auto line = client.readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()));
    if (!line) return false;
    said.push_back(*line);
    if (line->starts_with("failed: ")) return false;
    if (line->starts_with(prefix)) return true;
  }
  return false;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

const run::DemoPerson& personOf(const run::DemoBackend& backend, const std::string& account) {
  for (const auto& person : backend.people()) {
    if (person.account == account) return person;
  }
  ADD_FAILURE() << "no demo person " << account;
  return backend.people().front();
}

TEST(EveryKindTest, EveryKindTheSecondClientSendsIsStoredByTheReceiverWithWhatItsBubbleShows) {
  auto backend = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(backend.ok()) << backend.status().toString();
  const auto& teacher = personOf(**backend, "teacher");
  const auto& parent = personOf(**backend, "parent");
  const auto home = testing_support::currentTestHome();
  const std::string configFile = (home / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(configFile, (*backend)->config().toJson().dump()).ok());
  const std::string program = testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM");
  const std::string group = std::to_string(run::DemoWorld::kClassGroupId);
  auto client = [&](const run::DemoPerson& who, std::vector<std::string> action) {
    std::vector<std::string> arguments = {"--client", "--config", configFile, "--home", (home / who.account).string(),
                                          "--account", who.account, "--password", who.password, "--every-kind",
                                          "--group", group, "--parent", std::to_string(getpid())};
    arguments.insert(arguments.end(), action.begin(), action.end());
    return run::ChildProcess::start(program, arguments);
  };

  auto receiver = client(teacher, {"--from", std::to_string(parent.userId)});
  ASSERT_TRUE(receiver.ok()) << receiver.status().toString();
  std::vector<std::string> heard;
  ASSERT_TRUE(saidLine(**receiver, "status: online", heard, 60s)) << joined(heard);
  const auto& otherParent = personOf(**backend, "parent2");
  auto sender = client(parent, {"--to", std::to_string(teacher.userId), "--card", std::to_string(otherParent.userId)});
  ASSERT_TRUE(sender.ok()) << sender.status().toString();
  std::vector<std::string> sent;
  ASSERT_TRUE(saidLine(**sender, "sent every kind", sent, 120s)) << joined(sent);
  ASSERT_TRUE(saidLine(**receiver, "received every kind", heard, 120s)) << joined(heard);
  EXPECT_EQ((*sender)->wait(30s), 0) << joined(sent);
  EXPECT_EQ((*receiver)->wait(30s), 0) << joined(heard);

  // What the receiver said of each kind, by kind.
  std::map<std::string, std::string> details;
  for (const auto& line : heard) {
    const std::string prefix = "received: the ";
    if (!line.starts_with(prefix)) continue;
    const auto paren = line.find(" (content type ");
    if (paren != std::string::npos) details[line.substr(prefix.size(), paren - prefix.size())] = line;
  }
  // The file service's bytes of a "file host:port|key" detail.
  auto uploaded = [&](const std::string& detail) -> std::string {
    const auto bar = detail.find('|');
    if (bar == std::string::npos) return {};
    const std::string key = detail.substr(bar + 1, detail.find(',', bar) - bar - 1);
    const auto file = (*backend)->im().fileService().file(key);
    return file ? file->bytes : std::string();
  };

  struct Case {
    const char* kind;
    int contentType;
    std::vector<std::string> shown;  // what the detail must name
    std::string fileHead;            // the uploaded file's first bytes, for media
  };
  const std::string essay = (*backend)->config().siteBaseURL + run::DemoWorld::kEssayPath;
  const Case cases[] = {
      {"text", 0, {std::string("\"") + run::kEveryKindText + "\""}, {}},
      {"picture", 1, {"file "}, "\xFF\xD8\xFF"},
      {"voice", 2, {"file ", ", 2 s"}, {}},
      {"location", 6, {"place \""}, {}},
      {"drawing", 3, {"file "}, "PK\x03\x04"},
      {"name card", 10, {"card of " + otherParent.name + " (user " + std::to_string(otherParent.userId) + ")"}, {}},
      {"link", 8, {"\"我的周末\" at " + essay}, {}},
      {"group text", 0, {std::string("\"") + run::kEveryKindGroupText + "\""}, {}},
  };
  ASSERT_EQ(std::size(cases), run::everyKind().size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto found = details.find(c.kind);
    ASSERT_NE(found, details.end()) << joined(heard);
    const std::string& detail = found->second;
    EXPECT_NE(detail.find("(content type " + std::to_string(c.contentType) + ")"), std::string::npos) << detail;
    for (const auto& part : c.shown) EXPECT_NE(detail.find(part), std::string::npos) << detail;
    if (!c.fileHead.empty()) EXPECT_TRUE(uploaded(detail).starts_with(c.fileHead)) << detail;
  }
  // The voice is an MP3 of the recorder: frames from the start, no header.
  const std::string voice = uploaded(details["voice"]);
  ASSERT_GE(voice.size(), 2u) << details["voice"];
  EXPECT_EQ(static_cast<unsigned char>(voice[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(voice[1]) & 0xE0, 0xE0);

  // The sender's phone keeps nothing open to others.
  EXPECT_TRUE(run::openToOthers(home / parent.account).empty()) << joined(run::openToOthers(home / parent.account));
}

// A client started for another process goes when that process goes.
TEST(EveryKindTest, AClientOfAnotherProcessRefusesToOutliveIt) {
  const auto home = testing_support::currentTestHome();
  const std::string configFile = (home / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(configFile, "{}").ok());
  // A parent id that is not ours: the client ends at once, before anything.
  auto client = run::ChildProcess::start(
      testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
      {"--client", "--config", configFile, "--home", (home / "phone").string(), "--account", "parent", "--password",
       "x", "--every-kind", "--to", "1", "--group", "2", "--parent", std::to_string(getpid() + 100000)});
  ASSERT_TRUE(client.ok()) << client.status().toString();
  EXPECT_EQ((*client)->wait(30s), 1);
  EXPECT_FALSE(std::filesystem::exists(home / "phone"));
}

}  // namespace
