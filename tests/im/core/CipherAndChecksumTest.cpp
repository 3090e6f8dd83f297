/*
 * Checks the cipher and the two checksums used around the frame code against answers reached
 * another way. RC4 output is compared with a second implementation kept here, Adler-32 with fixed
 * sums and with the in-memory sum of padded data, and file MD5 with the digest of the same bytes
 * held in memory. The MD5 case writes its input files into the test home first; the other cases
 * create no files.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "im/core/tcp/Adler32Util.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/Md5Util.h"
#include "platform/runtime/crypto/Digest.h"
#include "tests/support/TestHome.h"

namespace {

// An independent RC4, the published algorithm, as the test's oracle.
std::string referenceRc4(const std::string& key, const std::string& data) {
  std::array<unsigned char, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  // Key bytes are read as unsigned, since a negative char could push j below zero and out of s.
  // The key must not be empty, because its size is the divisor.
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) % 256;
    std::swap(s[i], s[j]);
  }
  std::string out(data);
  for (size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
    i = (i + 1) % 256;
    j = (j + s[i]) % 256;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) % 256]);
  }
  return out;
}

TEST(Arc4UtilTest, EnciphersWithTheBuiltInKeyOfEachType) {
  // XOR with zero bytes yields the bare key stream, so a mismatch points at the key stream itself.
  const std::string zeros(16, '\0');
  for (uint8_t type : {0, 1, 2}) {
    const auto key = Arc4Util::getArc4Password(type);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 20u);
    // Every call starts the key stream afresh.
    EXPECT_EQ(Arc4Util::encodeArc4_data(zeros, type), referenceRc4(*key, zeros)) << int(type);
    EXPECT_EQ(Arc4Util::encodeArc4_data(zeros, type), Arc4Util::encodeArc4_data(zeros, type));
  }
  EXPECT_EQ(*Arc4Util::getArc4Password(0), "Qm9Cr9Hu5Eh6Mc1Xf7Yb");
  EXPECT_EQ(*Arc4Util::getArc4Password(1), "Hy0Io9Ws1Hu8Ip5La1Wr");
  EXPECT_EQ(*Arc4Util::getArc4Password(2), "Pk3#Lo8!Mz2@Xc5$Vq9%");
  EXPECT_EQ(Arc4Util::getArc4PasswordType(), 0);
}

TEST(Arc4UtilTest, IsItsOwnInverseAndLeavesUnkeyedTypesAlone) {
  const std::string data = "127.0.0.1:5070\x01\xff";
  struct Case {
    uint8_t type;
    bool changes;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{16, false}, Case{7, false}}) {
    const std::string once = Arc4Util::encodeArc4_data(data, c.type);
    EXPECT_EQ(once.size(), data.size());
    EXPECT_EQ(once != data, c.changes) << int(c.type);
    EXPECT_EQ(Arc4Util::encodeArc4_data(once, c.type), data) << int(c.type);
    EXPECT_EQ(Arc4Util::encodeArc4_data("", c.type), "");
  }
  EXPECT_FALSE(Arc4Util::getArc4Password(16).has_value());
}

TEST(Arc4UtilTest, TextFormWorksOnLatin1Characters) {
  const std::string enciphered = Arc4Util::encodeArc4("host:80", 0);
  EXPECT_EQ(Arc4Util::encodeArc4(enciphered, 0), "host:80");
  EXPECT_EQ(Arc4Util::encodeArc4("密码", 16), "密码");
}

TEST(Adler32UtilTest, SumsPayloadsAndFileHeads) {
  EXPECT_EQ(Adler32Util::encodeAdler32(""), 1u);
  EXPECT_EQ(Adler32Util::encodeAdler32("Wikipedia"), 0x11E60398u);

  const std::string ten = "0123456789";
  // Short input is summed as if zero-filled to the full length. The zeros matter: each one adds
  // the low half of the sum to the high half.
  std::string padded = ten + std::string(Adler32Util::kFileVerifyLength - ten.size(), '\0');
  EXPECT_EQ(Adler32Util::encodeAdler32_FileMax1(ten), static_cast<int32_t>(Adler32Util::encodeAdler32(padded)));

  std::string mib(Adler32Util::kFileVerifyLength, 'a');
  mib[12345] = 'z';
  EXPECT_EQ(Adler32Util::encodeAdler32_FileMax1(mib), Adler32Util::encodeAdler32_FileMin(mib));
  // Only the first MiB counts.
  EXPECT_EQ(Adler32Util::encodeAdler32_FileMax1(mib + "tail"), Adler32Util::encodeAdler32_FileMin(mib));
}

TEST(Md5UtilTest, DigestsFilesInUpperCaseHex) {
  const auto home = testing_support::currentTestHome();
  for (size_t size : {0u, 1024u, 1025u, 5000u}) {
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7);
    const auto path = home / ("file-" + std::to_string(size));
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before encodeMd5 opens the file.
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(Md5Util::encodeMd5(path), rt::md5Hex(content, true)) << size;
  }
  // A missing file gives the digest of empty input, the same as the 0-byte file, so callers cannot
  // tell the two apart by the result.
  EXPECT_EQ(Md5Util::encodeMd5(home / "missing"), "D41D8CD98F00B204E9800998ECF8427E");
}

}  // namespace
