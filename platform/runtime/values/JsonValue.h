#pragma once

// Tolerant typed reads of JSON values, the way the client reads replies and
// dictionaries everywhere: a number, a text of digits or a bool all answer an
// integer, anything unusable answers 0, "" or false. Also the JSON reader and
// writer of the program. Free functions, thread-safe, never throw.
//
// Every read is bounded (JsonLimits): copies, comparisons and writes of a tree
// recurse once per level, so a deeper text would overflow the stack wherever
// the tree goes next, long after the read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace rt {

// Number: truncated toward zero (integers wrap to 32 bits, reals clamp).
// Text: leading white space, an optional sign, then the leading digits
// ("12abc" is 12, "abc" is 0), clamped to the type's range. Bool: 0 or 1.
// Anything else: 0.
int intValue(const Json& value);
long long longLongValue(const Json& value);

// Number: its value. Text: the leading decimal number ("1.5e2x" is 150,
// "x1" is 0). Bool: 0 or 1. Anything else: 0.
double doubleValue(const Json& value);

// Number: not zero. Bool: itself. Text: after white space, a sign and leading
// zeros, the first character is one of Y y T t or a digit 1-9 ("yes", "true",
// "007" are true; "no", "0", "" are false). Anything else: false.
bool boolValue(const Json& value);

// Text: as is. Integer: decimal. Real: integral values without a fraction
// ("2"), others in the shortest text that reads back the same ("1.5").
// Bool: "1" or "0". Null: "". Arrays and objects: their compact JSON text.
std::string stringValue(const Json& value);

// The value under the key, or a null value when the key is absent or the
// value is not an object. The reference stays valid while `dict` does.
const Json& valueForKey(const Json& dict, std::string_view key);

// Bounds of a JSON read: the text's size and how deep arrays and objects nest
// ("[[1]]" is two levels deep, a scalar none).
struct JsonLimits {
  static constexpr std::size_t kMaxBytes = 32u * 1024 * 1024;
  static constexpr int kMaxDepth = 512;

  std::size_t maxBytes = kMaxBytes;
  int maxDepth = kMaxDepth;
};

// Reads UTF-8 JSON text (any value at the top level) within the limits. The
// error (domain kJsonDomain) says why: kJsonMalformed for text that is no
// well-formed JSON or no valid UTF-8, kJsonTooLarge, kJsonTooDeep.
inline constexpr const char* kJsonDomain = "rt.Json";
enum JsonError : long { kJsonMalformed = 1, kJsonTooLarge = 2, kJsonTooDeep = 3 };
Result<Json> readJson(std::string_view bytes, JsonLimits limits = {});

// readJson with the default limits, without the reason: nothing when the text
// is not well-formed JSON, not valid UTF-8 or past the limits.
std::optional<Json> parseJson(std::string_view bytes);

// Writes JSON text, UTF-8 unescaped; pretty text is indented by two spaces.
// Invalid UTF-8 inside texts is replaced by U+FFFD.
std::string toJsonText(const Json& value, bool pretty = false);

}  // namespace rt
