#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/DrawingFileCheck.h"
#include "tests/support/TestHome.h"

namespace {

// Every kept input of the drawing-file fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(DrawingFileReplayTest, KeptFuzzInputsStillHold) {
  const auto scratch = testing_support::currentTestHome() / "scratch";
  std::filesystem::create_directories(scratch);
  const auto inputs = fuzz_corpus::inputs("drawing");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("drawing");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(drawing_fuzz::readDrawingFile(bytes, scratch)) << name;
}

}  // namespace
