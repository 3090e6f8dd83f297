#pragma once

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) through
// OpenSSL. Free functions, thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

std::string base64Encode(std::string_view bytes);

// Nothing unless the text is canonical padded Base64: a multiple of four
// characters from the alphabet, with "=" only as the last one or two.
// White space is not skipped.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace rt
