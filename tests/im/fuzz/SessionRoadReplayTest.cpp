#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/PublicAccountXmlCheck.h"
#include "fuzz/SessionRoadCheck.h"

namespace {

// Every kept input of the session-road and public-account XML fuzzers still
// holds its property in the ordinary build.
TEST(SessionRoadReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("session");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("session");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(session_fuzz::feedAuthenticatedStream(bytes)) << name;
}

TEST(PublicAccountXmlReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("publicxml");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("publicxml");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(publicxml_fuzz::readReply(bytes)) << name;
}

}  // namespace
