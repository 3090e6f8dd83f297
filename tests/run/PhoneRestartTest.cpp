// A phone closed and started again on the same data folder, as the README
// starts it (scripts/run --account teacher, close, start again), is the
// phone of last time. The stand-in stops with the phone that started it and
// starts anew with the next one: it listens where it did, so every picture
// and page address the phone kept still answers, and it does not hand the
// demo's waiting messages to the teacher again, so each conversation row
// keeps its latest message, one the teacher sent included.

#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/values/JsonValue.h"
#include "tests/run/RunTerminal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/PrivateFiles.h"
#include "tools/run/RunConfig.h"

namespace {

using namespace std::chrono_literals;
using run_test::Terminal;
using run_test::textOf;
namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The message list's rows as "name | preview | time", by name. A row's name
// and time stand on one line (the name at the cell's left, the time at its
// right); its preview is the next label under the name.
std::map<std::string, std::string> rowsOf(const std::string& tree) {
  static const std::regex label(R"re(^\s*Label \{([-0-9.]+),([-0-9.]+),[-0-9.]+,[-0-9.]+\} "(.*)"$)re");
  struct Text {
    double x, y;
    std::string text;
  };
  std::vector<Text> texts;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, label))
      texts.push_back({std::stod(match[1]), std::stod(match[2]), match[3]});
  }
  std::map<std::string, std::string> rows;
  for (const auto& name : texts) {
    if (name.x < 60 || name.x > 70) continue;
    const Text* time = nullptr;
    const Text* preview = nullptr;
    for (const auto& other : texts) {
      if (other.y == name.y && other.x >= 200) time = &other;
      if (other.x >= 60 && other.x <= 70 && other.y > name.y && other.y < name.y + 50 &&
          (!preview || other.y < preview->y))
        preview = &other;
    }
    if (time && preview) rows[name.text] = name.text + " | " + preview->text + " | " + time->text;
  }
  return rows;
}

std::string describe(const std::map<std::string, std::string>& rows) {
  std::string text;
  for (const auto& [name, row] : rows) text += row + "\n";
  return text;
}

// The pictures and pages on the stand-in's hosts whose addresses the phone
// keeps in its stores.
std::set<std::string> keptAddresses(const fs::path& phone) {
  static const std::regex address(R"(http://127\.0\.0\.1:[0-9]+/(avatars/[A-Za-z0-9_./-]+\.png|pages/essay))");
  std::set<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator at(phone, error), end; !error && at != end; at.increment(error)) {
    // The stores, not the album's pictures; a journal may go meanwhile.
    std::error_code gone;
    const auto& entry = *at;
    if (!entry.is_regular_file(gone) || entry.file_size(gone) > (8 << 20) || gone) continue;
    const std::string bytes = readAll(entry.path());
    for (std::sregex_iterator match(bytes.begin(), bytes.end(), address), last; match != last; ++match)
      found.insert(match->str());
  }
  return found;
}

// What the address answers: the status, 0 when nothing listens there.
int statusOf(const std::string& address) {
  static const std::regex parts(R"(http://([0-9.]+):([0-9]+)(/.*))");
  std::smatch match;
  if (!std::regex_match(address, match, parts)) return -1;
  httplib::Client client(match[1].str(), std::stoi(match[2].str()));
  client.set_connection_timeout(5);
  client.set_read_timeout(30);
  const auto reply = client.Get(match[3].str());
  if (!reply) return 0;
  if (reply->status == 200 && address.ends_with(".png") && !reply->body.starts_with("\x89PNG")) return -2;
  return reply->status;
}

class PhoneRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = testing_support::currentTestHome();
    setenv("KELPA_DATA_HOME", (home_ / "data").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }

  // The teacher's phone shows its message list.
  static void openMessages(Terminal& teacher) {
    teacher.type("wait-bound 60");
    teacher.type("wait 学习书桌");
    teacher.type("tap 莱帕");
    teacher.type("wait 王妈妈");
  }

  fs::path home_;
};

TEST_F(PhoneRestartTest, APhoneStartedAgainShowsThePicturesAndLatestMessagesOfLastTime) {
  const std::string sent = "好的，家长会见。";
  std::map<std::string, std::string> before;
  std::set<std::string> addresses;
  {
    auto teacher = Terminal::start("teacher", {"--account", "teacher"});
    ASSERT_TRUE(teacher);
    ASSERT_TRUE(teacher->until("driven from this terminal", 90s)) << teacher->log();
    ASSERT_NE(textOf(teacher->said()).find("Back-end stand-in started"), std::string::npos) << teacher->log();
    teacher->type("wait-bound 60");
    for (const char* step : {"swipe left", "swipe left", "swipe left", "tap-at 153 516", "gone 帐号"})
      teacher->type(step);
    openMessages(*teacher);
    // The waiting messages have come: the father's and the mother's last.
    teacher->type("wait 林老师，我家孩子明天请假一天。");
    teacher->type("wait 谢谢林老师，我这就去看看。");
    // The teacher answers the mother: her row's latest message is the answer.
    teacher->type("tap 王妈妈");
    teacher->type("wait 谢谢林老师，我这就去看看。");
    teacher->type("field 1");
    teacher->type("type " + sent);
    teacher->type("return");
    teacher->type("back");
    teacher->type("wait " + sent);
    before = rowsOf(teacher->treeHolding(sent));
    addresses = keptAddresses(home_ / "data" / "phones" / "teacher");
    EXPECT_EQ(teacher->quit(), 0) << teacher->log();
  }
  ASSERT_TRUE(before.count("王妈妈") && before.count("李爸爸")) << describe(before);
  ASSERT_NE(before["王妈妈"].find(sent), std::string::npos) << describe(before);
  ASSERT_FALSE(addresses.empty()) << "the phone keeps the pictures' addresses";
  ASSERT_FALSE(fs::exists(home_ / "data" / "stand-in" / "shared.json")) << "the stand-in stopped with the phone";

  // Started again: a new stand-in, the phone signed in by itself.
  auto teacher = Terminal::start("teacher-again", {"--account", "teacher"});
  ASSERT_TRUE(teacher);
  ASSERT_TRUE(teacher->until("driven from this terminal", 90s)) << teacher->log();
  EXPECT_NE(textOf(teacher->said()).find("Back-end stand-in started"), std::string::npos) << teacher->log();
  EXPECT_NE(textOf(teacher->said()).find("who signs in by itself"), std::string::npos) << teacher->log();
  openMessages(*teacher);
  EXPECT_EQ(textOf(teacher->said()).find("is taken by another program"), std::string::npos) << teacher->log();
  for (const auto& address : addresses) EXPECT_EQ(statusOf(address), 200) << address;

  // The father writes now: once his message shows, what the stand-in had
  // waiting for the teacher at her sign-in has been served before it.
  const auto shared = rt::parseJson(readAll(home_ / "data" / "stand-in" / "shared.json"));
  ASSERT_TRUE(shared && shared->is_object());
  auto hosts = run::RunConfig::fromJson(shared->value("hosts", rt::Json::object()));
  ASSERT_TRUE(hosts.ok()) << hosts.status().toString();
  std::string teacherId;
  for (const auto& person : shared->value("people", rt::Json::array()))
    if (person.value("account", "") == "teacher") teacherId = std::to_string(person.value("userId", 0L));
  const std::string config = (home_ / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(config, hosts->toJson().dump()).ok());
  const std::string news = "林老师，孩子明天可以上学了。";
  {
    auto father = run::ChildProcess::start(
        testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
        {"--client", "--config", config, "--home", (home_ / "father").string(), "--account", "parent2", "--password",
         "kelpa-demo", "--send", news, "--to", teacherId, "--login-timeout", "60"});
    ASSERT_TRUE(father.ok()) << father.status().toString();
    std::string said;
    bool done = false;
    while (auto line = (*father)->readLine(90s)) {
      said += *line + "\n";
      if ((done = line->starts_with("sent: "))) break;
    }
    ASSERT_TRUE(done) << said;
  }
  const auto after = rowsOf(teacher->treeHolding(news));

  ASSERT_TRUE(after.count("李爸爸")) << describe(after);
  EXPECT_NE(after.at("李爸爸").find(news), std::string::npos) << describe(after);
  auto unchanged = after;
  unchanged.erase("李爸爸");
  before.erase("李爸爸");
  EXPECT_EQ(unchanged, before) << "now:\n" << describe(unchanged) << "last time:\n" << describe(before);
  EXPECT_EQ(teacher->quit(), 0) << teacher->log();
}

}  // namespace
