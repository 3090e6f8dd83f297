#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/NoticeJsonCheck.h"

namespace {

// Every kept input of the notice fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(NoticeJsonReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("notice");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("notice");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(notice_fuzz::readNotice(bytes)) << name;
}

}  // namespace
