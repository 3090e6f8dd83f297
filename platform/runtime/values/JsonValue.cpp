/*
 * Switches on a JSON value's stored type to answer an integer, real, bool or string, with a
 * default for kinds that do not convert. Numeric text is read by prefix scanners that ignore what
 * follows the number and clamp integers that are too large. Reading JSON text checks its size
 * first, then watches the nesting through a parser callback, and reports failures as a Status,
 * which parseJson() reduces to nothing. stringValue() hands arrays and objects to the JSON writer.
 */
#include "platform/runtime/values/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rt {
namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Plain
// comparisons do not depend on the C locale and accept negative char values, which std::isspace
// does not.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view skipSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isAsciiSpace(s[i])) ++i;
  return s.substr(i);
}

// Leading white space, optional sign, leading digits; clamped to long long.
long long leadingInteger(std::string_view text) {
  std::string_view s = skipSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Accumulate toward the sign so that the most negative value fits.
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    int digit = c - '0';
    if (negative) {
      // Tests before multiplying, since signed overflow is undefined. At v = -922337203685477580 a
      // digit 8 passes and gives exactly kMin; a digit 9 makes the bound -922337203685477579, so
      // kMin is returned.
      if (v < (kMin + digit) / 10) return kMin;
      v = v * 10 - digit;
    } else {
      // The mirror case: at v = 922337203685477580 a digit 7 still fits and gives kMax, while an 8
      // clamps. Later digits are not looked at after clamping.
      if (v > (kMax - digit) / 10) return kMax;
      v = v * 10 + digit;
    }
  }
  return v;
}

// Strips white space and one sign itself because std::from_chars skips no space and takes no "+".
// The check of the next character then refuses a second sign, so "+-5" reads as 0.
double leadingReal(std::string_view text) {
  std::string_view s = skipSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // from_chars would also take "inf" and "nan"; only decimal numbers count here.
  if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return 0;
  double v = 0;
  // Stops at the first character that does not continue the number: "1.5e2x" yields 150.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as 0, too large as infinity.
    std::string_view used(s.data(), static_cast<size_t>(end - s.data()));
    // from_chars leaves v unchanged on a range error, so the exponent's sign picks the result:
    // "1e-400" becomes 0 and "1e400" infinity.
    size_t e = used.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < used.size() && used[e + 1] == '-';
    v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc()) {
    return 0;
  }
  return negative ? -v : v;
}

// Converting a NaN or an out-of-range double to an integer is undefined, so those cases are
// answered before the cast.
template <typename Int>
Int clampedTruncation(double d) {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  // Needs >= and not >: for long long the maximum rounds up to 2^63 as a double, a value that no
  // longer fits.
  if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(d);
}

template <typename Int>
Int integerValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      // Integers keep their low bits instead of clamping: 4294967297 read as int is 1.
      return static_cast<Int>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return static_cast<Int>(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return clampedTruncation<Int>(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::string: {
      // Text is scanned as long long and then clamped to Int, so "4294967297" read as int is
      // 2147483647, unlike the same value stored as a number.
      long long v = leadingInteger(value.get_ref<const std::string&>());
      if (v < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
      if (v > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
      return static_cast<Int>(v);
    }
    default:
      return 0;
  }
}

std::string realText(double d) {
  // Integral values below 2^53 are exact as integers and read best without ".0".
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
    return std::to_string(static_cast<long long>(d));
  }
  char buf[64];
  // Without a precision to_chars writes the shortest text that reads back as the same double,
  // which fits well within 64 characters.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace

int intValue(const Json& value) { return integerValue<int>(value); }

long long longLongValue(const Json& value) { return integerValue<long long>(value); }

double doubleValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::boolean:
      return value.get<bool>() ? 1.0 : 0.0;
    case Json::value_t::string:
      return leadingReal(value.get_ref<const std::string&>());
    default:
      return 0;
  }
}

bool boolValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value.get<double>() != 0;
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::string: {
      // Looks at one character after the prefix: "007" leaves "7" and is true, "000" leaves
      // nothing and is false. The text "0.5" stops at "." and is false, although the number 0.5 is
      // true.
      std::string_view s = skipSpace(value.get_ref<const std::string&>());
      if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
      while (!s.empty() && s[0] == '0') s.remove_prefix(1);
      if (s.empty()) return false;
      char c = s[0];
      return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
      return false;
  }
}

std::string stringValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return realText(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? "1" : "0";
    case Json::value_t::array:
    case Json::value_t::object:
      return toJsonText(value);
    default:
      return "";
  }
}

const Json& valueForKey(const Json& dict, std::string_view key) {
  // Static, so the returned reference outlives the call. A caller cannot tell an absent key from
  // one that holds null.
  static const Json kNull;
  if (!dict.is_object()) return kNull;
  auto it = dict.find(key);
  return it == dict.end() ? kNull : *it;
}

Result<Json> readJson(std::string_view bytes, JsonLimits limits) {
  // Checked before parsing, so an oversized text costs no tree; a text of exactly maxBytes is
  // accepted.
  if (bytes.size() > limits.maxBytes) {
    return Status::Error(kJsonDomain, kJsonTooLarge,
                         "JSON text of " + std::to_string(bytes.size()) + " bytes, more than " +
                             std::to_string(limits.maxBytes));
  }
  // The parser itself keeps its levels on the heap; the callback drops every
  // container past the bound, so nothing deeper is ever built.
  bool tooDeep = false;
  const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start ||
                       event == Json::parse_event_t::array_start;
    // depth counts the containers already open, 0 for the outermost. With maxDepth 2, "[[1]]"
    // opens at 0 and 1 and passes, while a third "[" opens at 2 and sets the flag. From then on
    // every event is refused.
    if (opens && depth >= limits.maxDepth) tooDeep = true;
    return !tooDeep;
  };
  try {
    Json parsed = Json::parse(bytes.begin(), bytes.end(), bound, /*allow_exceptions=*/false);
    // Must come before the is_discarded() test: refusing events can discard the whole tree, which
    // would then be reported as malformed.
    if (tooDeep) {
      return Status::Error(kJsonDomain, kJsonTooDeep,
                           "JSON nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    }
    // With exceptions off, the parser reports a syntax error as a discarded value.
    if (parsed.is_discarded()) {
      return Status::Error(kJsonDomain, kJsonMalformed, "not well-formed JSON");
    }
    return parsed;
  } catch (...) {
    // Only allocation failure can get here.
    return Status::Error(kJsonDomain, kJsonMalformed, "JSON text too large to hold");
  }
}

std::optional<Json> parseJson(std::string_view bytes) {
  Result<Json> read = readJson(bytes);
  if (!read.ok()) return std::nullopt;
  return std::move(read).value();
}

std::string toJsonText(const Json& value, bool pretty) {
  try {
    // An indent of -1 means compact, on one line. The replace handler matters because the default
    // one throws on invalid UTF-8.
    return value.dump(pretty ? 2 : -1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
  } catch (...) {
    return "";
  }
}

}  // namespace rt
