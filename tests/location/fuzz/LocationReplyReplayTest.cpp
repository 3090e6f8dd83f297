#include <gtest/gtest.h>

#include <string>

#include "fuzz/Corpus.h"
#include "fuzz/LocationReplyCheck.h"
#include "tests/support/HostileJson.h"

namespace {

// Every kept input of the location reply fuzzer (its seeds and what it found)
// still holds its property in the ordinary build.
TEST(LocationReplyReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("location");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("location");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(location_fuzz::readReply(bytes)) << name;
}

// The reply nested 200,000 deep that once overflowed the stack, too large to
// keep as a seed, reaches every reader of the target and is read by none.
TEST(LocationReplyReplayTest, EveryReaderRefusesAReplyNestedFarPastTheBound) {
  const std::string deep = testing_support::deepJsonReply();
  for (int pick = 0; pick < 7; ++pick) {
    EXPECT_TRUE(location_fuzz::readReply(std::string(1, static_cast<char>(pick)) + deep)) << pick;
  }
}

}  // namespace
