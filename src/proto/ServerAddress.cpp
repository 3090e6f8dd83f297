/*
 * Turns deciphered address text into host and port pairs. A service entry's bytes are deciphered,
 * converted from Latin-1 to UTF-8, cut at the first comma and split at the colon; server-list text
 * enters at the split. Text that fails the split gives no value, while a bad port still gives a
 * number.
 */
#include "proto/ServerAddress.h"

#include <unicode/unistr.h>

#include <cctype>
#include <charconv>
#include <climits>

namespace wire {

namespace {

// The decimal number at the start of a text, as the platform's integer reading
// of a string does it: leading white space and a sign allowed, saturated to
// 32 bits, 0 without digits.
int32_t leadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  // from_chars takes neither white space nor a sign for an unsigned type, so both are consumed
  // above. On overflow it leaves magnitude at 0, hence the separate error test below.
  auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
  (void)end;
  if (error == std::errc::invalid_argument) return 0;
  const uint64_t limit = negative ? uint64_t(INT_MAX) + 1 : uint64_t(INT_MAX);
  if (error == std::errc::result_out_of_range || magnitude > limit) return negative ? INT_MIN : INT_MAX;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
}

}  // namespace

std::string ServerAddress::latin1Text(std::string_view bytes) {
  std::string text;
  icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), "ISO-8859-1").toUTF8String(text);
  return text;
}

std::optional<ServerAddress> ServerAddress::fromServerListText(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  // An empty host passes, and "h:" gives port 0. The cast wraps: "h:70000" gives 4464.
  return ServerAddress{std::string(text.substr(0, colon)),
                       static_cast<uint16_t>(leadingInt(text.substr(colon + 1)))};
}

std::optional<ServerAddress> ServerAddress::fromServiceListText(std::string_view text) {
  // Without a comma, find gives npos and substr keeps the whole text.
  return fromServerListText(text.substr(0, text.find(',')));
}

std::optional<ServerAddress> ServerAddress::findService(const ServiceEnterAck& ack, std::string_view key,
                                                        const Decipher& decipher) {
  std::optional<ServerAddress> found;
  for (const serverinfo& entry : ack.servers()) {
    if (entry.strkey() != key) continue;
    // A matching entry that does not read leaves an earlier find in place.
    if (auto address = fromServiceListText(latin1Text(decipher(entry.bytesservers())))) {
      found = std::move(address);
    }
  }
  return found;
}

}  // namespace wire
