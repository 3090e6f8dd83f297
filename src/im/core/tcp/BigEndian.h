#pragma once

// Big-endian integers of the IM frames, shared by the current and the older
// stack: reading `size` bytes (at most 4) and writing them.

#include <cstdint>
#include <string>

namespace im {

inline uint32_t readBigEndian(const char* p, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(p[i]);
  return value;
}

inline void putBigEndian(char* p, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) p[i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}

inline void appendBigEndian(std::string& out, uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace im
