#pragma once

// Crc32Util: the CRC-32 (zlib's, as zip uses) of a photo's file, and the name
// that file takes in a track package. Stateless; any thread.

#include <cstdint>
#include <string>

class Crc32Util {
 public:
  // CRC-32 of the file's whole contents; 0 for an empty or unreadable file.
  static std::uint32_t encodeCrc32(const std::string& path);
  // Upper-case hexadecimal without leading zeros: 1 to 8 characters.
  static std::string crc32ToName(std::uint32_t crc);
};
