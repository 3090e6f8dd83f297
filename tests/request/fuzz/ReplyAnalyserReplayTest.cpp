#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/ReplyAnalyserCheck.h"

namespace {

// Every kept input of the reply-analyser fuzzer still holds its property in
// the ordinary build.
TEST(ReplyAnalyserReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("reply");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("reply");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(reply_fuzz::analyseReply(bytes)) << name;
}

}  // namespace
