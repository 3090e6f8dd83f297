// Two phones on one stand-in: the pupil's phone walks its track from home to
// school and out of the school's range; the mother's phone, on the
// child-location home, sees the child move, is warned (the push, the marked
// message button) within 10 s of the pupil's alert, and opens the warning
// from the message list.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/Coordinate.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/backend/http/routes/LocationRoutes.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const run::DemoPerson& personOf(const run::DemoBackend& backend, const std::string& account) {
  for (const auto& person : backend.people()) {
    if (person.account == account) return person;
  }
  ADD_FAILURE() << "no demo person " << account;
  return backend.people().front();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

bool has(const std::vector<std::string>& lines, const std::string& start, const std::string& part = {}) {
  for (const auto& line : lines)
    if (line.starts_with(start) && line.find(part) != std::string::npos) return true;
  return false;
}

// Reads what the client said within `wait`; true when a line starts with `prefix`.
bool readUntil(run::ChildProcess& client, std::vector<std::string>& said, const std::string& prefix,
               std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    auto line = client.readLine(left);
    if (!line) return false;
    said.push_back(*line);
    if (line->starts_with(prefix)) return true;
    if (line->starts_with("failed: ")) return false;
  }
}

TEST(ChildWalkTest, ThePupilWalksOutOfTheSchoolsRangeAndTheMotherIsWarnedOnHerScreens) {
  auto backend = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(backend.ok()) << backend.status().toString();
  const auto& mother = personOf(**backend, "parent");
  const auto& pupil = personOf(**backend, "pupil");
  const auto home = testing_support::currentTestHome();
  const std::string configFile = (home / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(configFile, (*backend)->config().toJson().dump()).ok());
  const std::string program = testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM");
  const auto screens = home / "screens";
  auto client = [&](const run::DemoPerson& who, std::vector<std::string> task) {
    std::vector<std::string> arguments = {"--client", "--config", configFile, "--home", (home / who.account).string(),
                                          "--account", who.account, "--password", who.password, "--login-timeout",
                                          "60", "--parent", std::to_string(getpid())};
    arguments.insert(arguments.end(), task.begin(), task.end());
    return run::ChildProcess::start(program, arguments);
  };

  // The mother's home shows the child where the stand-in last had it.
  auto watcher = client(mother, {"--watch-child", std::to_string(pupil.userId), "--screens", screens.string()});
  ASSERT_TRUE(watcher.ok()) << watcher.status().toString();
  std::vector<std::string> seen;
  ASSERT_TRUE(readUntil(**watcher, seen, "home: child ", 120s)) << joined(seen);

  const std::string track = testing_support::sourceDir() + "/resources/map/demo-walk.track";
  auto walker = client(pupil, {"--walk", "--track", track});
  ASSERT_TRUE(walker.ok()) << walker.status().toString();
  std::vector<std::string> walked;

  // The pupil's alert on leaving the school's range, as the stand-in pushes it.
  const geo::Coordinate school{22.5440, 114.0560};
  std::optional<Clock::time_point> alerted, warned;
  auto leftSchool = [&] {
    for (const auto& push : (*backend)->location().pushes()) {
      const auto json = rt::parseJson(push["json"].get<std::string>());
      if (!json || rt::intValue((*json)["actionType"]) != 2 || push["to"] != mother.userId) continue;
      const geo::Coordinate at{rt::doubleValue((*json)["latitude"]), rt::doubleValue((*json)["longitude"])};
      // The walk starts at home, outside the range too: that alert is not the one.
      if (geo::distanceMetres(at, school) > 500 && at.longitude > school.longitude) return true;
    }
    return false;
  };
  const auto deadline = Clock::now() + 240s;
  bool detail = false;
  while (!detail && Clock::now() < deadline) {
    if (!alerted && leftSchool()) alerted = Clock::now();
    while (auto line = (*walker)->readLine(1ms)) walked.push_back(*line);
    auto line = (*watcher)->readLine(50ms);
    if (!line) continue;
    seen.push_back(*line);
    if (line->starts_with("bell: ") && !warned) warned = Clock::now();
    if (line->starts_with("failed: ")) break;
    detail = line->starts_with("detail: ");
  }
  ASSERT_TRUE(detail) << joined(seen) << "--- the pupil's phone:\n" << joined(walked);
  ASSERT_TRUE(alerted.has_value()) << "the stand-in pushed no alert of the pupil leaving the school's range";
  ASSERT_TRUE(warned.has_value()) << joined(seen);
  EXPECT_LT(*warned - *alerted, 10s) << joined(seen);

  // The child moved on the map, the warning was pushed, listed and opened.
  EXPECT_TRUE(has(seen, "home: the child moved to ")) << joined(seen);
  EXPECT_TRUE(has(seen, "push: \"超出安全范围\" about user " + std::to_string(pupil.userId))) << joined(seen);
  EXPECT_TRUE(has(seen, "messages: ", "超出安全范围")) << joined(seen);
  EXPECT_TRUE(has(seen, "detail: " + pupil.name + "在", "向你请求帮助")) << joined(seen);
  EXPECT_EQ((*watcher)->wait(60s), 0) << joined(seen);
  for (const char* picture : {"home.png", "messages.png", "detail.png"}) {
    EXPECT_TRUE(std::filesystem::exists(screens / picture)) << picture;
  }

  // The pupil's phone played its track to the end and uploaded as it walked.
  ASSERT_TRUE(readUntil(**walker, walked, "walked: ", 120s)) << joined(walked);
  EXPECT_EQ((*walker)->wait(60s), 0) << joined(walked);
  EXPECT_TRUE(has(walked, "position: 22.5410,114.0655")) << joined(walked);
  std::vector<std::string> types;
  for (const auto& upload : (*backend)->location().uploads()) {
    if (upload.value("userId", "") == std::to_string(pupil.userId)) types.push_back(upload.value("type", ""));
  }
  // Outside at home, back inside at school, out again.
  EXPECT_EQ(types, (std::vector<std::string>{"2", "1", "2"}));
}

}  // namespace
