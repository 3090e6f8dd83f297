#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/UpdateXmlCheck.h"

namespace {

// Every kept input of the update-document fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(UpdateXmlReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("updatexml");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("updatexml");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(update_fuzz::readUpdateDocument(bytes)) << name;
}

}  // namespace
