/*
 * Checks md5Hex against known digests, in lower case by default and in upper case when the second
 * argument is true.
 */
#include "platform/runtime/crypto/Digest.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

TEST(DigestTest, Md5OfKnownVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // bytes after a zero count too
  };
  for (const auto& [bytes, lower] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(rt::md5Hex(bytes), lower);
    std::string upper = lower;
    // The cast to unsigned char is needed because toupper is undefined for negative values; digits
    // pass through unchanged.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(rt::md5Hex(bytes, true), upper);
  }
}

}  // namespace
