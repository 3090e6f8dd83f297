#include <gtest/gtest.h>

#include <string>

#include "fuzz/Corpus.h"
#include "fuzz/EnglishReplyCheck.h"
#include "tests/support/HostileJson.h"
#include "tests/support/TestHome.h"

namespace {

// Every kept input of the English reply fuzzer (its seeds and what it found)
// still holds its property in the ordinary build.
TEST(EnglishReplyReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("english");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("english");
  const auto folder = testing_support::currentTestHome() / "exam";
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(english_fuzz::readReply(bytes, folder)) << name;
}

// A reply nested far past the bound, too large to keep as a seed, reaches
// every reader of the target and is read by none.
TEST(EnglishReplyReplayTest, EveryReaderRefusesAReplyNestedFarPastTheBound) {
  const std::string deep = testing_support::deepJsonReply();
  const auto folder = testing_support::currentTestHome() / "exam";
  for (int pick = 0; pick < 6; ++pick) {
    EXPECT_TRUE(english_fuzz::readReply(std::string(1, static_cast<char>(pick)) + deep, folder)) << pick;
  }
}

}  // namespace
