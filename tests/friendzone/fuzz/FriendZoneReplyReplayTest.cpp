#include <gtest/gtest.h>

#include <string>

#include "fuzz/Corpus.h"
#include "fuzz/FriendZoneReplyCheck.h"
#include "tests/support/HostileJson.h"

namespace {

// Every kept input of the friend-zone reply fuzzer (its seeds and what it
// found) still holds its property in the ordinary build.
TEST(FriendZoneReplyReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("friendzone");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("friendzone");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(friendzone_fuzz::readReply(bytes)) << name;
}

// A reply nested far past the bound, too large to keep as a seed, reaches
// every reader of the target and is read by none.
TEST(FriendZoneReplyReplayTest, EveryReaderRefusesAReplyNestedFarPastTheBound) {
  const std::string deep = testing_support::deepJsonReply();
  for (int pick = 0; pick < 9; ++pick) {
    EXPECT_TRUE(friendzone_fuzz::readReply(std::string(1, static_cast<char>(pick)) + deep)) << pick;
  }
}

}  // namespace
