#pragma once

// Message digests of byte strings through OpenSSL. Free functions,
// thread-safe, never fail for in-memory input.

#include <string>
#include <string_view>

namespace rt {

// The MD5 digest as 32 hexadecimal digits, lower case unless `upper`.
std::string md5Hex(std::string_view bytes, bool upper = false);

}  // namespace rt
