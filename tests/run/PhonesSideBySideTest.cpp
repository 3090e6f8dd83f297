// The run command as the README starts it: phones of the demo school side by
// side, each in a terminal of its own (a process whose standard input the
// test types into), on one data folder of their own, so the first run starts
// the stand-in and the others join it. The pupil's phone walks out of the
// school's range and the mother is warned on her child-location home; the
// mother sends a place from the chat's location picker and the teacher
// opens it from the bubble. Then the README's other runs on the same folder:
// a kept phone, the default phone, and a phone fed sound files.

#include <gtest/gtest.h>

#include <iostream>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/location/Coordinate.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tests/run/RunTerminal.h"

namespace {

using namespace std::chrono_literals;
using run_test::Terminal;
using run_test::textOf;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Where the mother taps on her screens (points): the child-location home's
// bell and child button, the message list's first row.
const std::string kBell = "298 42";
const std::string kChildButton = "35 97";
const std::string kFirstRow = "160 94";
// The chat's more button and its panel's location item (by its tag).
const std::string kMoreButton = "299 545";
const std::string kPlaceItem = "40004";

// When the pupil's terminal says a position outside the school's range after
// one inside it: the moment the walk leaves the range.
std::optional<Clock::time_point> crossingSaid(Terminal& pupil, std::chrono::milliseconds bound) {
  const geo::Coordinate school{22.5440, 114.0560};
  const auto deadline = Clock::now() + bound;
  bool inside = false;
  while (Clock::now() < deadline) {
    if (!pupil.until("position: ", std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())))
      return std::nullopt;
    geo::Coordinate at{};
    if (std::sscanf(pupil.said().back().c_str(), "position: %lf,%lf", &at.latitude, &at.longitude) != 2) continue;
    const bool in = geo::distanceMetres(at, school) <= 500;
    if (inside && !in) return Clock::now();
    inside = inside || in;
  }
  return std::nullopt;
}

class PhonesSideBySideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = testing_support::currentTestHome();
    // A data folder of the test's own, and no display: each run is driven
    // from its terminal.
    setenv("KELPA_DATA_HOME", (home_ / "data").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }

  std::string picture(const std::string& name) const { return (home_ / "screens" / name).string(); }

  fs::path home_;
};

TEST_F(PhonesSideBySideTest, ThePupilWalksOutTheMotherIsWarnedAndSendsThePlaceToTheTeacher) {
  auto teacher = Terminal::start("teacher", {"--account", "teacher"});
  ASSERT_TRUE(teacher);
  ASSERT_TRUE(teacher->until("driven from this terminal", 90s)) << teacher->log();
  EXPECT_NE(textOf(teacher->said()).find("Back-end stand-in started"), std::string::npos) << teacher->log();
  auto mother = Terminal::start("parent", {"--account", "parent"});
  ASSERT_TRUE(mother);
  ASSERT_TRUE(mother->until("driven from this terminal", 90s)) << mother->log();
  EXPECT_NE(textOf(mother->said()).find("Joined the back-end stand-in"), std::string::npos) << mother->log();
  // A new phone's welcome pages, then the login screen until the run has
  // signed its person in.
  for (auto* phone : {teacher.get(), mother.get()}) {
    phone->type("wait-bound 60");
    for (const char* step : {"swipe left", "swipe left", "swipe left", "tap-at 153 516", "gone 帐号", "wait 学习书桌"})
      phone->type(step);
  }

  // The mother opens the child-location home and picks her child.
  mother->type("tap 亲子定位");
  // The home is up once its footer shows; its bell may already be marked by
  // the arrival message stored before she signed in, or not yet.
  mother->type("wait 足迹");
  // The child button opens the strip of children once they have come (up to
  // a minute on a loaded machine).
  for (int tries = 0; tries < 60; ++tries) {
    mother->type("tap-at " + kChildButton);
    if (textOf(mother->type("tree")).find("王小明") != std::string::npos) break;
    mother->type("idle 1000");
  }
  mother->type("tap 王小明");

  auto pupil = Terminal::start("pupil", {"--account", "pupil"});
  ASSERT_TRUE(pupil);
  ASSERT_TRUE(pupil->until("driven from this terminal", 60s)) << pupil->log();
  // The pupil's terminal is read on its own while the mother's is typed into.
  std::optional<Clock::time_point> crossing;
  std::atomic<bool> walked{false};
  std::thread walk([&] {
    crossing = crossingSaid(*pupil, 150s);
    walked = true;
  });

  // The mother reads each message as her bell rings (the unread one is the
  // list's first row), until the one that says the child left the range once
  // the pupil's phone has left it (the alert at home, outside the range too,
  // comes late, with its address). A message that comes while she reads the
  // list or a message is first on the list when she comes back to it and
  // rings no bell, so the list is read again then.
  std::optional<Clock::time_point> warned;
  std::string detail;
  const auto firstRowOfList = [&] {
    // The first row's message type: its label under the name, at y 96.
    std::string firstRow;
    for (const auto& line : mother->type("tree"))
      if (line.find("Label {60,96,") != std::string::npos) firstRow = line;
    EXPECT_TRUE(firstRow.find("超出安全范围") != std::string::npos ||
                firstRow.find("进入安全范围") != std::string::npos)
        << firstRow;
    return firstRow;
  };
  // The pupil's terminal says the crossing up to 0.2 s after the phone has it.
  const auto leftAfterWalk = [&](const std::string& firstRow) {
    if (firstRow.find("超出安全范围") == std::string::npos) return false;
    for (int wait = 0; wait < 20 && !walked; ++wait) mother->type("idle 250");
    return walked.load();
  };
  for (int message = 0; message < 6 && !warned; ++message) {
    mother->type("wait-bound 120");
    mother->type("wait-image 通知3", 130s);
    auto seen = Clock::now();
    mother->type("wait-bound 60");
    mother->type("tap-at " + kBell);
    bool left = leftAfterWalk(firstRowOfList());
    for (;;) {
      if (left) {
        warned = seen;
        mother->type("png " + picture("mother-messages.png"));
      }
      mother->type("tap-at " + kFirstRow);
      mother->type("wait 消息详情");
      if (warned) {
        // The place's address comes with its search.
        detail = mother->treeHolding("附近");
        mother->type("png " + picture("mother-detail.png"));
      }
      mother->type("back");
      if (warned) break;
      seen = Clock::now();
      left = leftAfterWalk(firstRowOfList());
      if (!left) break;
    }
    mother->type("back");
  }
  walk.join();
  ASSERT_TRUE(warned.has_value()) << mother->log();
  ASSERT_TRUE(crossing.has_value()) << pupil->log();
  EXPECT_LT(*warned - *crossing, 10s) << mother->log();
  // The pupil's terminal says a position up to 0.2 s after the phone has it.
  EXPECT_GT(*warned, *crossing - 1s) << "the warning came before the pupil left\n" << pupil->log() << mother->log();
  std::cout << "the mother's bell rang "
            << std::chrono::duration_cast<std::chrono::milliseconds>(*warned - *crossing).count()
            << " ms after the pupil's phone left the school's range\n";
  EXPECT_NE(detail.find("王小明在"), std::string::npos) << detail;
  EXPECT_NE(detail.find("向你请求帮助"), std::string::npos) << detail;

  // The mother sends where she stands to the teacher; the teacher's chat
  // shows the place, which opens the position.
  mother->type("back");
  mother->type("tap 莱帕");
  mother->type("wait 林老师");
  mother->type("tap 林老师");
  mother->type("tap-at " + kMoreButton);
  mother->type("tap " + kPlaceItem);
  mother->type("wait 发送");
  // The picker lists the places around where the phone stands.
  mother->type("wait 莲花小学");
  mother->type("png " + picture("mother-picker.png"));
  mother->type("tap 发送");
  mother->type("wait-view SVChatLocation");
  mother->type("png " + picture("mother-chat.png"));

  teacher->type("tap 莱帕");
  teacher->type("wait 王妈妈");
  teacher->type("tap 王妈妈");
  teacher->type("wait-view SVChatLocation");
  teacher->type("png " + picture("teacher-chat.png"));
  teacher->type("tap SVChatLocation");
  teacher->type("wait 位置");
  teacher->type("png " + picture("teacher-place.png"));

  EXPECT_EQ(pupil->quit(), 0) << pupil->log();
  EXPECT_EQ(mother->quit(), 0) << mother->log();

  // The README's other runs, joining the teacher's stand-in: a kept phone
  // signs in by itself; the default phone, fresh, typed to and run plain;
  // the pupil's phone hearing sound files.
  struct Road {
    std::vector<std::string> arguments;
    std::string says;
    std::vector<std::string> before;  // typed before quitting: a sign-in under way ends first
  };
  const auto right = (home_ / "right.wav").string(), wrong = (home_ / "wrong.wav").string();
  ASSERT_EQ(std::system(("espeak-ng -w " + right + " \"This is my school.\" && espeak-ng -w " + wrong +
                         " \"Yellow bananas.\"")
                            .c_str()),
            0);
  const std::vector<Road> roads = {
      {{"--account", "parent"}, "who signs in by itself", {"wait-bound 60", "wait 学习书桌", "idle"}},
      {{"--account", "pupil", "--fresh"}, "Signing in as pupil", {"wait-bound 60", "gone 帐号", "idle"}},
      {{"--fresh"}, "The phone \"default\" keeps its data", {}},
      {{"--repl"}, "The phone \"default\" keeps its data", {}},
      {{}, "The phone \"default\" keeps its data", {}},
      {{"--account", "pupil", "--mic", right, "--mic", wrong}, "wrong.wav (2 waiting)", {"wait-bound 60", "wait 学习书桌", "idle"}},
  };
  for (const auto& road : roads) {
    auto phone = Terminal::start("phone", road.arguments);
    ASSERT_TRUE(phone);
    EXPECT_TRUE(phone->until("driven from this terminal", 60s)) << phone->log();
    EXPECT_NE(textOf(phone->said()).find(road.says), std::string::npos) << phone->log();
    for (const auto& command : road.before) phone->type(command, 70s);
    EXPECT_EQ(phone->quit(), 0) << phone->log();
    EXPECT_EQ(textOf(phone->said()).find("Back-end stand-in started"), std::string::npos)
        << "joins the stand-in the teacher's run started\n"
        << phone->log();
  }
  EXPECT_EQ(teacher->quit(), 0) << teacher->log();
}

}  // namespace
