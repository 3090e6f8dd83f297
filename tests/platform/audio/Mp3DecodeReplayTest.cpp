#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/Mp3DecodeCheck.h"

namespace {

// Every kept input of the MP3 fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(Mp3DecodeReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("mp3");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("mp3");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(mp3_fuzz::decodeMp3(bytes)) << name;
}

}  // namespace
