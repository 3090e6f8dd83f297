#pragma once

// Message digests through OpenSSL. Free functions, thread-safe, never fail for
// in-memory input.

#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// The MD5 digest as 32 hexadecimal digits, lower case unless `upper`.
std::string md5Hex(std::string_view bytes, bool upper = false);

// The MD5 digest of a file's content, read in chunks, in the same form. A file
// that cannot be opened digests like an empty one.
std::string md5HexOfFile(const std::filesystem::path& path, bool upper = false);

}  // namespace rt
