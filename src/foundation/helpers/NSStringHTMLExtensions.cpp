/*
 * Escapes and unescapes HTML by running a text through an ordered table of replacements. Both
 * public calls share replacedByTable and differ only in the table they pass.
 */
#include "foundation/helpers/NSStringHTMLExtensions.h"

#include "platform/runtime/text/StringOps.h"

namespace {

std::string replacedByTable(std::string_view receiver, const NSStringHTMLExtensions::Table& table) {
  std::string text(receiver);
  // Each entry works on the output of the one before, so order matters: with the &amp; entry last,
  // &amp;lt; ends as &lt; and not as <.
  for (const auto& [key, value] : table) text = rt::replaceAll(text, key, value);
  return text;
}

}  // namespace

const NSStringHTMLExtensions::Table& NSStringHTMLExtensions::htmlEscapes() {
  static const Table table{{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}};
  return table;
}

const NSStringHTMLExtensions::Table& NSStringHTMLExtensions::htmlUnescapes() {
  static const Table table{{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  return table;
}

std::string NSStringHTMLExtensions::htmlEscapedString(std::string_view receiver) {
  return replacedByTable(receiver, htmlEscapes());
}

std::string NSStringHTMLExtensions::htmlUnescapedString(std::string_view receiver) {
  return replacedByTable(receiver, htmlUnescapes());
}
