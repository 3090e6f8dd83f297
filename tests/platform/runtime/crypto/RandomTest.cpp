#include "platform/runtime/crypto/Random.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/runtime/text/Regex.h"

namespace {

TEST(RandomTest, UuidIsUpperCaseVersionFour) {
  auto form = rt::Regex::create("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  ASSERT_TRUE(form.ok());
  std::string first = rt::uuidString();
  EXPECT_TRUE(form->matchesWhole(first)) << first;
  EXPECT_NE(rt::uuidString(), first);
}

TEST(RandomTest, RangesAndSizesAreKept) {
  EXPECT_EQ(rt::randomBytes(0).size(), 0u);
  EXPECT_EQ(rt::randomBytes(33).size(), 33u);
  EXPECT_NE(rt::randomBytes(16), rt::randomBytes(16));
  EXPECT_EQ(rt::randomInt(5, 5), 5);
  EXPECT_EQ(rt::randomInt(9, 2), 9);
  // Both ends of a small range come up; nothing falls outside.
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 1000 && !(sawLow && sawHigh); ++i) {
    int v = rt::randomInt(-1, 1);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    sawLow |= v == -1;
    sawHigh |= v == 1;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  int extreme = rt::randomInt(INT_MIN, INT_MAX);
  (void)extreme;  // the full range must not overflow (checked by the sanitizers)
}

}  // namespace
