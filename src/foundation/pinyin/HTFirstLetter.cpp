/*
 * Turns a text into pinyin initials. The walker hands over one UTF-16 unit at a time, letterOf
 * maps it to a single character, and the characters are joined; the shorter calls reuse that join
 * with a space.
 */
#include "foundation/pinyin/HTFirstLetter.h"

#include "foundation/pinyin/NSStringEnumrateCharater.h"
#include "foundation/pinyin/PinyinInitial.h"

char HTFirstLetter::letterOf(char16_t unit) {
  if (unit >= 0x4E00 && unit <= 0x9FA5) return hanziPinyinInitial(unit);
  if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')) return static_cast<char>(unit);
  return '#';
}

std::string HTFirstLetter::firstLetterUsingSeperate(const std::string& separator, const std::string& chineseString) {
  std::string result;
  NSStringEnumrateCharater::enumerateCharaterUsingBlock(chineseString, [&](char16_t unit, bool&) {
    // An empty result marks the first unit, since letterOf always adds a character, so no
    // separator leads the text.
    if (!result.empty()) result += separator;
    result += letterOf(unit);
  });
  return result;
}

std::string HTFirstLetter::firstLetters(const std::string& text) { return firstLetterUsingSeperate(" ", text); }

std::string HTFirstLetter::firstLetter(const std::string& text) {
  const std::string letters = firstLetters(text);
  // With no space to find, substr keeps the whole text, so a single initial or an empty text
  // passes through.
  return letters.substr(0, letters.find(' '));
}
