#pragma once

// Md5Util: the MD5 digest of a file's content (rt::md5HexOfFile),
// as 32 upper-case hexadecimal digits. Class operations only; thread-safe. A
// file that cannot be opened digests like an empty one.

#include <filesystem>
#include <string>

class Md5Util {
 public:
  static std::string encodeMd5(const std::filesystem::path& path);
};
