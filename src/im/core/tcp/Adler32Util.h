#pragma once

// Adler32Util: the Adler-32 checksum (zlib's, start value 1) of frame payloads
// and of the first MiB of an uploaded file. Class operations only; stateless
// and thread-safe; never fails.

#include <cstdint>
#include <string_view>

class Adler32Util {
 public:
  static constexpr size_t kFileVerifyLength = 1024 * 1024;

  // Of all the bytes; 1 for none. Notes inputs above 10240 bytes in the log.
  static uint32_t encodeAdler32(std::string_view data);
  // Of exactly kFileVerifyLength bytes: the first MiB of the input, padded with
  // zero bytes when it is shorter.
  static int32_t encodeAdler32_FileMax1(std::string_view data);
  // Of all the bytes; meant for inputs of at most 1 MiB.
  static int32_t encodeAdler32_FileMin(std::string_view data);
};
