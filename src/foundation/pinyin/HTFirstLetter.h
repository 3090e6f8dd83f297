#pragma once

// HTFirstLetter: the pinyin initial of every character of a text: for
// U+4E00..U+9FA5 the table's lower-case letter, an ASCII letter as itself
// (case kept), anything else '#'; one letter per UTF-16 unit. Thread-safe.
//
// NSStringFirstLetter, NSStringEnumrateCharater and NSArrayFirstLetterArray
// are the string and array helpers built on it; SVChineseString pairs a text
// with its pinyin. No screen calls these general helpers yet; the class
// index, the school picker and the phone book use hanziPinyinInitial directly.

#include <string>

class HTFirstLetter {
 public:
  // The initial of the first character; "" for an empty text.
  static std::string firstLetter(const std::string& text);
  // The initials of all characters, joined by single spaces ("班级" -> "b j").
  static std::string firstLetters(const std::string& text);
  // The same letters joined by `separator` (every caller passes " ").
  static std::string firstLetterUsingSeperate(const std::string& separator, const std::string& chineseString);

  // The initial of one UTF-16 unit under the rule above.
  static char letterOf(char16_t unit);
};

struct SVChineseString {
  std::string string;
  std::string pinyin;
};
