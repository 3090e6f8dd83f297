#pragma once

// MyMD5: the MD5 text of a string, as the cache and avatar file names and the
// request signatures use it. Stateless, thread-safe.

#include <string>
#include <string_view>

class MyMD5 {
 public:
  // The digest of the text's UTF-8 bytes up to the first zero byte, as 32
  // lower-case hexadecimal digits.
  static std::string md5(std::string_view text);
};
