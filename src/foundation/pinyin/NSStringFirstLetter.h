#pragma once

// NSStringFirstLetter: the string helpers over HTFirstLetter, and the whole
// text in pinyin (ICU's Han to Latin transliteration, tones removed).
// Thread-safe.

#include <string>

class NSStringFirstLetter {
 public:
  static std::string firstLetter(const std::string& text);
  static std::string firstLetters(const std::string& text);
  // "班级 A" -> "ban ji A"; text without Chinese comes back as it is.
  static std::string allLetters(const std::string& text);
};
