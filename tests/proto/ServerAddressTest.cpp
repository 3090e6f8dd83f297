/*
 * Checks how a server address is read from text and found in a service reply. A server list text
 * is one host and port; a service list text is cut at its first comma and then read the same way.
 * findService goes through the reply's entries, deciphers their bytes with the function it is
 * handed and yields an address or nothing. Here flip serves both to prepare the entries and to
 * decipher them.
 */
#include "proto/ServerAddress.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using wire::ServerAddress;

// Stands in for the IM cipher: flips every byte, so that a test also shows
// that the bytes are deciphered before they are read.
std::string flip(std::string_view data) {
  // Flipping every bit twice gives back the input, so the same function enciphers in entry() and
  // deciphers in findService().
  std::string out(data);
  for (char& c : out) c = static_cast<char>(~c);
  return out;
}

wire::serverinfo entry(std::string key, std::string_view plainAddresses) {
  wire::serverinfo info;
  info.set_strkey(std::move(key));
  info.set_bytesservers(flip(plainAddresses));
  return info;
}

TEST(ServerAddressTest, ServerListTextMustHoldExactlyOneColon) {
  struct Case {
    std::string_view text;
    std::optional<ServerAddress> address;
  };
  // The port is read like a C number: leading blanks are skipped, reading stops at the first
  // non-digit, and no digits give 0. The result keeps its low 16 bits, so 65537 becomes 1 and -1
  // becomes 65535. 99999999999 is clamped first: its own low 16 bits would give 59391, not 65535.
  const Case cases[] = {
      {"10.0.0.1:8001", ServerAddress{"10.0.0.1", 8001}},
      {"im.example.org:443", ServerAddress{"im.example.org", 443}},
      {":80", ServerAddress{"", 80}},
      {"host:", ServerAddress{"host", 0}},
      {"host:80x", ServerAddress{"host", 80}},
      {"host: 81", ServerAddress{"host", 81}},
      {"host:65537", ServerAddress{"host", 1}},
      {"host:-1", ServerAddress{"host", 65535}},
      {"host:99999999999", ServerAddress{"host", 65535}},
      {"", std::nullopt},
      {"host", std::nullopt},
      {"host:80:", std::nullopt},
      {"fe80::1:80", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerAddress::fromServerListText(c.text), c.address) << c.text;
}

TEST(ServerAddressTest, ServiceListTextGivesItsFirstAddressOnly) {
  struct Case {
    std::string_view text;
    std::optional<ServerAddress> address;
  };
  // The text is cut at the comma before colons are counted, so "f1:9001,f2:9002" passes with two
  // colons in all. A bad or empty first piece gives nothing; the second is not tried instead.
  const Case cases[] = {
      {"f1:9001", ServerAddress{"f1", 9001}},
      {"f1:9001,f2:9002", ServerAddress{"f1", 9001}},
      {"f1,f2:9002", std::nullopt},
      {"f1:9001:1,f2:9002", std::nullopt},
      {",f2:9002", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerAddress::fromServiceListText(c.text), c.address) << c.text;
}

TEST(ServerAddressTest, FindsTheLastUsableEntryOfTheWantedKey) {
  wire::ServiceEnterAck ack;
  *ack.add_servers() = entry("friendfile", "ff:1");
  *ack.add_servers() = entry("bigfile", "b1:2001,b9:2009");
  *ack.add_servers() = entry("BIGFILE", "upper:1");
  *ack.add_servers() = entry("bigfile", "b2:2002");
  *ack.add_servers() = entry("bigfile", "unusable");
  *ack.add_servers() = entry("smallfile", "s:3");

  // Three entries carry this key. The last one, "unusable", has no colon and is passed over, so
  // the one before it wins over the first.
  EXPECT_EQ(ServerAddress::findService(ack, "bigfile", flip), (ServerAddress{"b2", 2002}));
  EXPECT_EQ(ServerAddress::findService(ack, "friendfile", flip), (ServerAddress{"ff", 1}));
  EXPECT_EQ(ServerAddress::findService(ack, "video", flip), std::nullopt);
  EXPECT_EQ(ServerAddress::findService(wire::ServiceEnterAck(), "bigfile", flip), std::nullopt);
}

TEST(ServerAddressTest, ReadsDecipheredBytesAsLatin1) {
  EXPECT_EQ(ServerAddress::latin1Text("host:1"), "host:1");
  // Each Latin-1 byte from 0x80 up becomes two UTF-8 bytes: 0xE9 is U+00E9, written C3 A9.
  EXPECT_EQ(ServerAddress::latin1Text(std::string("\xE9\xFF", 2)), "\xC3\xA9\xC3\xBF");
  EXPECT_EQ(ServerAddress::latin1Text(""), "");
}

}  // namespace
