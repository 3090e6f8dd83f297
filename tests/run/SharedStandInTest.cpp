// Runs of the run command in several terminals share one stand-in: the first
// starts it, later ones join; it stays while any phone runs.

#include "tools/run/SharedStandIn.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A starter that counts its calls and fails, so a run that succeeds with it must have joined. It
// holds the counter by reference, so the counter must outlive it.
run::SharedStandIn::Starter refusing(std::atomic<int>& calls) {
  return [&calls]() -> rt::Result<std::unique_ptr<run::StandIn>> {
    ++calls;
    return rt::Status::Error("test", 1, "no start here");
  };
}

TEST(SharedStandInTest, TheFirstRunStartsItLaterRunsJoinAndItStaysWhileAnyPhoneRuns) {
  const auto data = testing_support::currentTestHome() / "data";
  const auto work = testing_support::currentTestHome() / "work";
  ASSERT_TRUE(run::makePrivateFolder(work.string()).ok());
  const std::string program = testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM");
  auto first = run::SharedStandIn::joinOrStart(data.string(), [&] { return run::StandIn::start(program, work.string()); });
  ASSERT_TRUE(first.ok()) << first.status().toString();
  EXPECT_TRUE((*first)->started());
  const fs::path published = data / "stand-in" / "shared.json";
  ASSERT_TRUE(fs::exists(published));
  // The mask keeps the group and other bits; one of them set, as in mode 0640, fails the check.
  EXPECT_EQ(fs::status(published).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
      << "the file names the demo passwords";

  std::atomic<int> starts{0};
  auto second = run::SharedStandIn::joinOrStart(data.string(), refusing(starts));
  ASSERT_TRUE(second.ok()) << second.status().toString();
  EXPECT_FALSE((*second)->started());
  EXPECT_EQ(starts.load(), 0);
  EXPECT_EQ((*second)->config().toJson(), (*first)->config().toJson());
  ASSERT_EQ((*second)->people().size(), (*first)->people().size());
  EXPECT_EQ((*second)->people().front().password, (*first)->people().front().password);

  // The starter's phone ends first: its stand-in stays for the other phone.
  std::atomic<bool> toldToWait{false};
  // The starter's phoneEnded blocks while another phone runs, so it goes on its own thread and
  // leaves this one free to end the second phone.
  auto starterDone = std::async(std::launch::async, [&] { (*first)->phoneEnded([&] { toldToWait = true; }); });
  // A timeout is the wanted result here: the call is still waiting, and the flag checked next
  // shows that it called back before its end.
  EXPECT_EQ(starterDone.wait_for(1500ms), std::future_status::timeout);
  EXPECT_TRUE(toldToWait.load());
  EXPECT_TRUE(fs::exists(published));
  (*second)->phoneEnded({});
  ASSERT_EQ(starterDone.wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(fs::exists(published)) << "withdrawn once no phone runs";

  // Nothing published: the next run starts one itself.
  auto third = run::SharedStandIn::joinOrStart(data.string(), refusing(starts));
  // With the file withdrawn the starter is called, and its error comes back as the result; the
  // count goes from 0 to 1.
  EXPECT_FALSE(third.ok());
  EXPECT_EQ(starts.load(), 1);
}

// A file left by a stand-in that is gone (its run was killed) is not joined.
TEST(SharedStandInTest, AFileOfAStandInThatIsGoneIsNotJoined) {
  const auto data = testing_support::currentTestHome() / "data";
  ASSERT_TRUE(run::makePrivateFolder((data / "stand-in").string()).ok());
  // A real process id that no longer runs: the child ends at once with _exit, which skips the exit
  // handlers and stdio buffers copied from the test, and waitpid reaps it. Unreaped, it would stay
  // a zombie whose id still exists.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  ASSERT_TRUE(run::writePrivateFile((data / "stand-in" / "shared.json").string(),
                                    "{\"pid\": " + std::to_string(gone) + ", \"hosts\": {}, \"people\": []}")
                  .ok());
  std::atomic<int> starts{0};
  auto joined = run::SharedStandIn::joinOrStart(data.string(), refusing(starts));
  EXPECT_FALSE(joined.ok());
  EXPECT_EQ(starts.load(), 1) << "a new stand-in is started";
}

}  // namespace
