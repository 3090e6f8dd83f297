/*
 * Sorts texts into groups keyed by one upper-case initial, then orders each group. The first byte
 * decides when it is an ASCII letter; otherwise the text is converted and its first UTF-16 unit is
 * looked up.
 */
#include "foundation/pinyin/NSArrayFirstLetterArray.h"

#include <algorithm>
#include <cctype>

#include "foundation/pinyin/PinyinInitial.h"
#include "platform/runtime/text/Utf16.h"

std::map<std::string, std::vector<std::string>> NSArrayFirstLetterArray::sortedArrayUsingFirstLetter(
    const rt::Json& array) {
  std::map<std::string, std::vector<std::string>> groups;
  if (!array.is_array()) return groups;
  for (const auto& element : array) {
    if (!element.is_string()) continue;
    const std::string text = element.get<std::string>();
    if (text.empty()) continue;  // no first character to take
    const unsigned char byte = static_cast<unsigned char>(text[0]);
    char initial = '#';
    // The 0x80 bound keeps a lead byte of a multi-byte character from passing as a letter under
    // some locale.
    if (std::isalpha(byte) && byte < 0x80) {
      initial = static_cast<char>(byte);
    } else {
      const std::u16string units = rt::toUtf16(text);
      if (!units.empty()) initial = hanziPinyinInitial(units[0]);
    }
    // Upper-casing merges both sources: "bob" and "班级" each give 'b' and land under "B".
    groups[std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(initial))))].push_back(text);
  }
  // UTF-16 code-unit order, as the platform's plain comparison.
  for (auto& [key, texts] : groups)
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return rt::toUtf16(a) < rt::toUtf16(b); });
  return groups;
}
