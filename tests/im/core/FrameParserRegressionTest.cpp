/*
 * Replays each file of the regressions folder through the frame stream check, reading it as raw
 * bytes and naming the file on a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "im/fuzz/FrameStreamCheck.h"
#include "tests/support/TestPaths.h"

namespace {

// Every input the frame-parser fuzzer kept still holds the property.
TEST(FrameParserRegressionTest, KeptFuzzInputsStillHold) {
  const auto folder = std::filesystem::path(testing_support::sourceDir()) / "src/im/fuzz/regressions";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  size_t replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(frame_fuzz::feedFrameStream(input)) << entry.path().filename();
    ++replayed;
  }
  // An empty folder would pass the loop without checking anything, so at least one input is
  // required.
  EXPECT_GT(replayed, 0u);
}

}  // namespace
