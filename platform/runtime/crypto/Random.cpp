/*
 * Takes all random bytes from fillRandom() and shapes them into a UUID, an integer, a byte string
 * or a number in a range.
 */
#include "platform/runtime/crypto/Random.h"

#include <openssl/rand.h>

#include <fmt/format.h>

#include <climits>
#include <random>

namespace rt {
namespace {

void fillRandom(unsigned char* out, size_t count) {
  while (count > 0) {
    // RAND_bytes takes an int count, so larger requests are filled in pieces.
    int chunk = static_cast<int>(std::min<size_t>(count, INT_MAX));
    if (RAND_bytes(out, chunk) != 1) {
      // OpenSSL's generator failing is next to impossible; the system's device still serves.
      std::random_device device;
      for (int i = 0; i < chunk; ++i) out[i] = static_cast<unsigned char>(device());
    }
    out += chunk;
    count -= static_cast<size_t>(chunk);
  }
}

}  // namespace

std::string uuidString() {
  unsigned char b[16];
  fillRandom(b, sizeof b);
  // The two masks fix six bits and leave 122 random: 0xAB here becomes 0x4B, and 0xFF in b[8]
  // becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return fmt::format("{:02X}{:02X}{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}",
                     b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                     b[15]);
}

uint32_t randomUInt32() {
  uint32_t v = 0;
  fillRandom(reinterpret_cast<unsigned char*>(&v), sizeof v);
  return v;
}

std::string randomBytes(size_t count) {
  std::string out(count, '\0');
  fillRandom(reinterpret_cast<unsigned char*>(out.data()), count);
  return out;
}

int randomInt(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, since hi - lo can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;  // at most 2^32
  // Reject the top values that would make some results likelier than others.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t v;
  // For 1 to 6 the span is 6 and 2^32 % 6 is 4, so the limit is 4294967292 and the four values
  // from there up are drawn again. A draw of 10 then gives 1 + 10 % 6 = 5.
  do {
    v = randomUInt32();
  } while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(v % span));
}

}  // namespace rt
