/*
 * Ties emoticon codes to images by a shared index and removes a code at the end of a text in one
 * step. The lists, the pattern joined from the codes and the regex compiled from it are built on
 * first use and then reused. deleteBackward relies on that regex to tell a trailing code from
 * ordinary characters.
 */
#include "common/emotion/EmoticonTable.h"

#include <fmt/format.h>

#include "platform/runtime/text/Utf16.h"

namespace {

// The position of a code is its image number: "/开心" is second, index 1, and shows f001.png.
// Inserting or reordering entries shifts the images, and the count has to stay kCount, as
// imageNameForCode indexes the image list with it.
const std::vector<std::string>& emoticonCodes() {
  static const std::vector<std::string> codes{
      "/微笑", "/开心", "/吃惊", "/耻笑", "/酷",     "/疑问",   "/哭泣", "/吐血",   "/心动", "/委屈",
      "/亲一个", "/发火", "/呆憨", "/坏笑", "/害羞",   "/鬼脸",   "/叹气", "/睡觉",   "/抠鼻", "/惊讶",
      "/鼓掌", "/小囧", "/鄙视", "/拍砖", "/纠结",   "/我晕",   "/大囧", "/OH YEAH", "/汗颜", "/傲慢",
      "/闭嘴", "/状况外", "/偷笑", "/打酱油", "/疯了", "/呆傻",   "/受伤", "/无视",   "/真棒", "/得意",
      "/思考", "/生病", "/抓狂", "/卖萌", "/奋斗",   "/惊恐",   "/呆萌", "/打招呼", "/拉风", "/刀",
      "/强",   "/弱",   "/挑衅", "/OK",   "/握手",   "/爱心",   "/心碎", "/礼物",   "/路过", "/干杯"};
  return codes;
}

// The text without its last code point (a surrogate pair goes whole).
std::u16string emoticonDropLast(std::u16string text) {
  if (text.empty()) return text;
  std::size_t cut = text.size() - 1;
  // For "a" and an emoji stored as D83D DE00, cut moves from 2 back to 1, so both halves go.
  if (cut > 0 && (text[cut] & 0xFC00) == 0xDC00 && (text[cut - 1] & 0xFC00) == 0xD800) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

const std::vector<std::string>& EmoticonTable::codes() { return emoticonCodes(); }

const std::vector<std::string>& EmoticonTable::imageNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < kCount; ++i) all.push_back(fmt::format("f{:03d}.png", i));
    return all;
  }();
  return names;
}

std::string EmoticonTable::imageNameAtIndex(std::size_t index) {
  return index < kCount ? imageNames()[index] : std::string();
}

std::optional<std::size_t> EmoticonTable::indexOfCode(std::string_view code) {
  const auto& all = codes();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == code) return i;
  }
  return std::nullopt;
}

std::string EmoticonTable::imageNameForCode(std::string_view code) {
  const auto index = indexOfCode(code);
  return index ? imageNames()[*index] : std::string();
}

const std::string& EmoticonTable::codePattern() {
  static const std::string pattern = [] {
    std::string joined;
    // No bar at either end: an empty alternative would match everywhere.
    for (const auto& code : codes()) joined += (joined.empty() ? "" : "|") + code;
    return joined;
  }();
  return pattern;
}

const rt::Regex& EmoticonTable::codeRegex() {
  // The codes hold no character that ICU reads as syntax, so the join compiles as it is.
  static const rt::Regex regex = rt::Regex::create(codePattern(), rt::Regex::CaseInsensitive).value();
  return regex;
}

std::string EmoticonTable::deleteBackward(std::string_view text) {
  std::u16string units = rt::toUtf16(text);
  const std::size_t slash = units.rfind(u'/');
  if (slash == std::u16string::npos || units.size() - slash < 2) return rt::fromUtf16(emoticonDropLast(units));
  const std::string tail = rt::fromUtf16(std::u16string_view(units).substr(slash));
  const auto matches = codeRegex().matches(tail);
  // The tail starts at the last slash, so a match as long as the tail is a code and nothing else.
  // "你好/微笑" has a tail of 3 units and becomes "你好"; "/微笑a" has 4 against a match of 3 and loses
  // just the "a".
  if (!matches.empty() && matches.back().range().length == units.size() - slash) {
    units.resize(slash);
    return rt::fromUtf16(units);
  }
  return rt::fromUtf16(emoticonDropLast(units));
}
