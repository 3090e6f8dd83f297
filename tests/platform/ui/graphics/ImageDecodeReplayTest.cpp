#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/ImageDecodeCheck.h"

namespace {

// Every kept input of the image fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(ImageDecodeReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("image");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("image");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(image_fuzz::decodeImage(bytes)) << name;
}

}  // namespace
