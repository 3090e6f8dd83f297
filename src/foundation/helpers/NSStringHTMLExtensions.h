#pragma once

// NSStringHTMLExtensions: HTML escaping by two fixed tables of three entries
// (&, < and > and their entities; the double quote is left alone). The tables
// are built once, thread-safely, on first use. The escape table replaces "&"
// first and the unescape table "&amp;" last, so nothing is escaped or
// unescaped twice. Stateless otherwise; thread-safe.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NSStringHTMLExtensions {
 public:
  using Table = std::vector<std::pair<std::string, std::string>>;

  // {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, in the order they are applied.
  static const Table& htmlEscapes();
  // {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, in the order they are applied.
  static const Table& htmlUnescapes();
  // The receiver with every key of the table replaced by its value, key by key.
  // No caller: kept because the entity table works both ways for the screens.
  static std::string htmlEscapedString(std::string_view receiver);
  static std::string htmlUnescapedString(std::string_view receiver);
};
