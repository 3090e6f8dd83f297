#pragma once

// TrackFileHead: the 304-byte header of a track file, its fields in host
// order (the file holds them big-endian, rec_time as a little-endian float).

#include <array>
#include <cstdint>

struct TrackFileHead {
  static constexpr std::uint32_t kSize = 304;
  static constexpr std::uint32_t kVersion1 = 0x01000001;
  static constexpr std::uint32_t kVersion2 = 0x01000002;

  std::array<char, 16> file_tag{};
  std::uint32_t file_ver = 0;
  std::uint32_t cb = 0;
  std::uint32_t creat_time = 0;
  float rec_time = 0;  // seconds
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t bg_col = 0;
  std::uint32_t track_offset = 0;
  std::uint32_t track_length = 0;
};
