/*
 * Checks Base64 in both directions against known pairs, including zero and non-ASCII bytes, and
 * that malformed text is refused as a whole.
 */
#include "platform/runtime/crypto/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, KnownVectorsBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {"ab", "YWI="},
      {"中文", "5Lit5paH"},
      {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rt::base64Encode(bytes), text);
    EXPECT_EQ(rt::base64Decode(text), bytes);
  }
  // Long enough to show that the output is not broken into lines, as some encoders do after 64 or
  // 76 characters.
  std::string long_(200, 'x');
  EXPECT_EQ(rt::base64Encode(long_).find('\n'), std::string::npos);
  EXPECT_EQ(rt::base64Decode(rt::base64Encode(long_)), long_);
}

TEST(Base64Test, DecodeRefusesBadInput) {
  // Covers missing or misplaced padding, white space, text after the padding and the URL-safe
  // alphabet.
  const std::string bad[] = {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zm 9v", " Zm9v", "Zm9v\n", "Zg==Zg==", "=Zg=", "Zm-_"};
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(rt::base64Decode(text).has_value());
  }
}

}  // namespace
