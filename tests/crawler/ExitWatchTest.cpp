#include "tools/crawler/ExitWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A teardown that never ends: the watch ends the process with its own code and
// says so, with the threads' stacks after (gdb's output is not checked: the
// machine may lack it).
TEST(ExitWatchDeathTest, AProcessStillThereAfterTheBoundEndsWithTheHungCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        crawl::ExitWatch::arm(std::chrono::seconds(1));
        std::this_thread::sleep_for(std::chrono::seconds(120));
      },
      ::testing::ExitedWithCode(crawl::ExitWatch::kHungExitCode), "did not end within 1 s of its verdict");
}

}  // namespace
