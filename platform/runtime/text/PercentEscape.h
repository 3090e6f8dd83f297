#pragma once

// Percent-escaping of UTF-8 texts with the caller's set of characters that may
// stay as they are, and the sets the client uses. Free functions, thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Letters, digits and "-._~".
inline constexpr std::string_view kUrlUnreservedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// Everything that may stand in a URL as it is: the unreserved characters and
// the delimiters ! # $ & ' ( ) * + , / : ; = ? @. Space, the double quote,
// "%", "<", ">", "[", "\", "]", "^", "`", "{", "|", "}", controls and every
// non-ASCII byte are escaped: the platform's legacy URL escaping.
inline constexpr std::string_view kUrlLegalCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!#$&'()*+,/:;=?@";

// What stays in one URL query value, so that the whole text survives as that
// value: letters, digits and "-._" (the delimiters and "~" are escaped too).
inline constexpr std::string_view kUrlQueryValueCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._";

// What stays in the query part of a URL: the unreserved characters and
// ! $ & ' ( ) * + , / : ; = ? @.
inline constexpr std::string_view kUrlQueryCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$&'()*+,/:;=?@";

// Every byte of `s` that is not an ASCII character of `allowed` becomes "%XX"
// (upper-case hexadecimal); a non-ASCII character becomes the escapes of its UTF-8 bytes.
std::string percentEscape(std::string_view s, std::string_view allowed);

// Turns every "%XX" back into its byte. Nothing when a "%" is not followed by
// two hexadecimal digits or when the bytes are not valid UTF-8. "+" stays "+".
std::optional<std::string> percentUnescape(std::string_view s);

}  // namespace rt
