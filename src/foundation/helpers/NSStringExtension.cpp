/*
 * Offers independent helpers on UTF-8 text: encodings and digests, HTML entities, form escaping,
 * POSIX matching, text height and index letters. Several only hand over to the runtime, while
 * entity handling, the reading of capture groups and the choice of index letter are worked out
 * here. labelHeightWithWidth goes through measureFrameHeightForText and getDate through
 * RelativeTime. No state is kept between calls.
 */
#include "foundation/helpers/NSStringExtension.h"

#include <regex.h>

#include <cmath>
#include <string>

#include "foundation/helpers/RelativeTime.h"
#include "foundation/pinyin/PinyinInitial.h"
#include "platform/runtime/app/Localized.h"
#include "platform/runtime/crypto/Base64.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

// Applied in this order after the percent escaping.
constexpr std::pair<std::string_view, std::string_view> kFormReplacements[] = {
    {"&", "%26"}, {"+", "%2B"}, {",", "%2C"}, {"/", "%2F"}, {":", "%3A"},  {";", "%3B"},
    {"=", "%3D"}, {"?", "%3F"}, {"@", "%40"}, {" ", "+"},   {"\t", "%09"}, {"#", "%23"},
    {"<", "%3C"}, {">", "%3E"}, {"\"", "%22"}, {"\n", "%0A"},
};

// The two ranges hold unified and compatibility ideographs. A character above U+FFFF arrives as
// surrogate units, which lie in neither range.
bool isChineseUnit(char16_t unit) { return (unit >= 0x4E00 && unit <= 0x9FA5) || (unit >= 0xF900 && unit <= 0xFA2D); }

bool isLatinLetter(char16_t unit) { return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'); }

}  // namespace

std::string NSStringExtension::_tr(std::string_view key) { return rt::tr(key); }

std::string NSStringExtension::base64encode(std::string_view receiver) { return rt::base64Encode(receiver); }

std::string NSStringExtension::escapeHTML(std::string_view receiver) {
  std::string out;
  out.reserve(receiver.size());
  // Each input byte is looked at once and the output is not read again, so the & of an inserted
  // entity is not escaped a second time. Going byte by byte suits UTF-8, whose multi-byte
  // characters contain no ASCII bytes.
  for (char c : receiver) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string NSStringExtension::unescapeHTML(std::string_view receiver) {
  constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
  std::string out;
  out.reserve(receiver.size());
  while (!receiver.empty()) {
    const size_t amp = receiver.find('&');
    // When no & is left, amp is npos and substr yields the whole rest, which has to be appended
    // before the loop ends.
    out.append(receiver.substr(0, amp));
    if (amp == std::string_view::npos) break;
    receiver.remove_prefix(amp);
    // These defaults serve an & that starts no listed entity: it is copied and one byte is
    // consumed, so the loop moves on. Decoded text is not scanned again, so &amp;lt; becomes &lt;
    // and not <.
    size_t consumed = 1;
    char replacement = '&';
    for (const auto& [entity, character] : kEntities) {
      if (receiver.starts_with(entity)) {
        consumed = entity.size();
        replacement = character;
        break;
      }
    }
    out += replacement;
    receiver.remove_prefix(consumed);
  }
  return out;
}

std::string NSStringExtension::encodeString(std::string_view text) {
  std::string out = rt::percentEscape(text, rt::kUrlLegalCharacters);
  // Each pair works on the result of the pairs before it. The + entry must run before the space
  // entry, or a + written for a space would become %2B. No pair replaces %, so escapes already
  // made stay whole.
  for (const auto& [from, to] : kFormReplacements) out = rt::replaceAll(out, from, to);
  return out;
}

bool NSStringExtension::matches(std::string_view receiver, std::string_view pattern,
                                std::vector<std::string>* substrings) {
  regex_t compiled;
  const std::string patternText(pattern);
  if (regcomp(&compiled, patternText.c_str(), REG_EXTENDED) != 0) return false;
  const std::string subject(receiver);
  // One slot for the whole match and one per capture group; slot 0 is filled but not reported.
  std::vector<regmatch_t> groups(compiled.re_nsub + 1);
  const bool matched = regexec(&compiled, subject.c_str(), groups.size(), groups.data(), 0) == 0;
  if (matched && substrings) {
    for (size_t i = 1; i < groups.size(); ++i) {
      const regmatch_t& g = groups[i];
      // rm_so is -1 for a group that took no part, such as the second one of (a)|(b) when the text
      // is a.
      substrings->push_back(g.rm_so < 0 ? std::string() : subject.substr(g.rm_so, g.rm_eo - g.rm_so));
    }
  }
  regfree(&compiled);
  return matched;
}

std::string NSStringExtension::MD5(std::string_view receiver) {
  // MD5 of no bytes is a regular digest, so the empty text has to be caught before hashing.
  if (receiver.empty()) return "";
  return rt::md5Hex(receiver, true);
}

std::optional<std::string> NSStringExtension::keyNames(const std::vector<std::string>& names) {
  if (names.empty()) return std::nullopt;
  return rt::join(names, "#");
}

double NSStringExtension::measureFrameHeightForText(std::string_view text, const std::string& fontName,
                                                    double fontSize, double width, double paddingTop,
                                                    double /*paddingLeft*/) {
  if (text.empty()) return 0;
  const ui::Font font = ui::Font::fontWithName(fontName, fontSize);
  const double height = ui::TextMetrics::sizeOfText(text, font, ui::Size{width, 0}).height;
  // With paddingTop 4 and a text height of 16.7 this is 8 + 16.7 + 1 = 25.7, returned as 25. The
  // added 1 keeps the truncation from going below the height needed, here 24.7.
  return std::trunc(paddingTop * 2 + height + 1);
}

double NSStringExtension::labelHeightWithWidth(std::string_view receiver, double width, const std::string& fontName,
                                               double fontSize, const ui::EdgeInsets& padding) {
  return measureFrameHeightForText(receiver, fontName, fontSize, width, padding.top, padding.left);
}

std::optional<std::string> NSStringExtension::getFirstCharacter(std::string_view receiver) {
  if (receiver.empty()) return std::nullopt;
  // Only the first UTF-16 unit decides. The empty text has returned above because front() needs a
  // unit to read.
  const char16_t first = rt::toUtf16(receiver).front();
  if (isChineseUnit(first)) return std::string(1, hanziPinyinInitial(first));
  if (isLatinLetter(first)) return std::string(1, static_cast<char>(first));
  return "#";
}

std::string NSStringExtension::getDate(double milliseconds) { return RelativeTime::textForTimeStamp(milliseconds, ""); }
