/*
 * Checks MyMD5::md5 against well-known digests and against text holding a zero byte.
 */
#include "foundation/helpers/MyMD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MyMD5Test, LowerCaseDigestOfTheTextUpToItsFirstZeroByte) {
  EXPECT_EQ(MyMD5::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(MyMD5::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  // The explicit length keeps the zero byte and "def" in the string.
  EXPECT_EQ(MyMD5::md5(std::string("abc\0def", 7)), MyMD5::md5("abc"));
}

}  // namespace
