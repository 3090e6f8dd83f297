/*
 * Reads a file through zlib's CRC-32 in 1024-byte blocks and prints the sum as hexadecimal for use
 * as a file name.
 */
#include "drawing/board/Crc32Util.h"

#include <zlib.h>

#include <array>
#include <fstream>

#include <fmt/format.h>

std::uint32_t Crc32Util::encodeCrc32(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uLong crc = crc32(0L, Z_NULL, 0);
  if (!in) return static_cast<std::uint32_t>(crc);
  std::array<char, 1024> block{};
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = in.gcount();
    // The last short read fails the stream yet still delivers bytes, so the count decides.
    if (got <= 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(got));
  }
  return static_cast<std::uint32_t>(crc);
}

std::string Crc32Util::crc32ToName(std::uint32_t crc) { return fmt::format("{:X}", crc); }
