/*
 * Six threads say numbered lines at once into a captured stdout, which is then split at newlines
 * to check each line's shape and the total.
 */
#include "tools/run/Say.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace {

// Lines said at once from several threads come out whole, one per line.
TEST(SayTest, LinesFromManyThreadsStayApart) {
  constexpr int kThreads = 6;
  constexpr int kLines = 300;
  testing::internal::CaptureStdout();
  {
    // Leaving the block joins the threads, so the capture is read after the last line.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < kLines; ++i) run::say("thread " + std::to_string(t) + " says line " + std::to_string(i));
      });
    }
  }
  std::istringstream out(testing::internal::GetCapturedStdout());
  int count = 0;
  for (std::string line; std::getline(out, line); ++count) {
    ASSERT_EQ(line.rfind("thread ", 0), 0u) << line;
    ASSERT_NE(line.find(" says line "), std::string::npos) << line;
    // Searching from 1 passes over the line's own start and finds a second text run into it.
    ASSERT_EQ(line.find("thread", 1), std::string::npos) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
