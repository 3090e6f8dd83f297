// The stand-in started again serves each of the demo's waiting messages to a
// person once: what a person took is kept beside the stand-in's data and
// marked read at the next start; messages of the run itself are not kept.

#include "tools/run/DeliveryRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMother = 7, kPupil = 8, kTeacher = 9;

// The seeded messages: the same ids at every start.
void seed(backend::ImDirectory& directory) {
  for (const auto& [id, to] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"demo-1", kMother}, {"demo-2", kMother}, {"demo-3", kPupil}}) {
    backend::ImStoredMessage message;
    message.messageID = id;
    message.senderUserId = kTeacher;
    message.acceptors = {to};
    message.messageType = 1001;
    directory.saveMessage(message);
  }
}

std::vector<std::string> waiting(const backend::ImDirectory& directory, std::uint32_t user) {
  std::vector<std::string> ids;
  for (const auto& message : directory.offlineMessages(user, false, false, 100).messages)
    ids.push_back(message.messageID);
  return ids;
}

TEST(DeliveryRecordTest, AStandInStartedAgainServesWhatAPersonTookNeverAgain) {
  const std::string folder = testing_support::currentTestHome().string();
  {
    backend::ImDirectory directory;
    seed(directory);
    auto record = run::DeliveryRecord::attach(folder, directory);
    // The mother's phone takes one message; the pupil takes none. A message
    // of this run taken too is not kept: the next stand-in has no such message.
    EXPECT_TRUE(directory.markRead("demo-1", kMother));
    EXPECT_FALSE(directory.markRead("demo-3", kMother)) << "not hers";
    backend::ImStoredMessage live;
    live.senderUserId = kTeacher;
    live.acceptors = {kMother};
    live.messageType = 1001;
    EXPECT_TRUE(directory.markRead(directory.saveMessage(live), kMother));
    EXPECT_EQ(fs::status(folder + "/delivered.json").permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
  }  // the stand-in ends

  backend::ImDirectory again;
  seed(again);
  auto record = run::DeliveryRecord::attach(folder, again);
  EXPECT_EQ(waiting(again, kMother), (std::vector<std::string>{"demo-2"}));
  EXPECT_EQ(waiting(again, kPupil), (std::vector<std::string>{"demo-3"}));
  std::ifstream in(folder + "/delivered.json");
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept.find("msg-"), std::string::npos) << kept;
}

TEST(DeliveryRecordTest, AnUnreadableRecordIsAnEmptyOne) {
  const std::string folder = testing_support::currentTestHome().string();
  for (const char* text : {"", "not json", "[1,2]", R"({"7": "demo-1", "x": ["demo-2"], "0": ["demo-1"]})"}) {
    std::ofstream(folder + "/delivered.json") << text;
    backend::ImDirectory directory;
    seed(directory);
    auto record = run::DeliveryRecord::attach(folder, directory);
    EXPECT_EQ(waiting(directory, kMother), (std::vector<std::string>{"demo-1", "demo-2"})) << text;
  }
}

}  // namespace
