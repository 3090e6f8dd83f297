#include <gtest/gtest.h>

#include "fuzz/Corpus.h"
#include "fuzz/PropertyListCheck.h"

namespace {

// Every kept input of the property-list fuzzer still holds its property in
// the ordinary build.
TEST(PropertyListReplayTest, KeptFuzzInputsStillHold) {
  const auto inputs = fuzz_corpus::inputs("plist");
  ASSERT_FALSE(inputs.empty()) << fuzz_corpus::folder("plist");
  for (const auto& [name, bytes] : inputs) EXPECT_TRUE(plist_fuzz::readPropertyList(bytes)) << name;
}

}  // namespace
