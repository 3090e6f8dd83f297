#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/ImReplyCheck.h"

namespace {

// Every kept input of the IM reply fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(ImReplyReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("imreply");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("imreply");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(im_reply_fuzz::readReply(bytes)) << name;
}

}  // namespace
