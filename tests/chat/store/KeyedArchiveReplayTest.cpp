#include <gtest/gtest.h>

#include "chat/ChatRegistry.h"
#include "fuzz/Corpus.h"
#include "fuzz/KeyedArchiveCheck.h"

namespace {

// Every kept input of the keyed-archive fuzzer (its seeds and what it found) still holds
// its property in the ordinary build.
TEST(KeyedArchiveReplayTest, KeptFuzzInputsStillHold) {
  registerChatClasses();
  const auto inputs = fuzz_corpus::inputs("archive");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("archive");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(archive_fuzz::readArchive(bytes)) << name;
}

}  // namespace
