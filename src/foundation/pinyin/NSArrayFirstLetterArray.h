#pragma once

// NSArrayFirstLetterArray: groups the text elements of an array by their
// initial (an ASCII first letter itself, else the pinyin table's letter of the
// first character, '#' outside it), upper-cased; each group sorted by code
// points. Other elements, and empty texts, are skipped. Thread-safe.

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class NSArrayFirstLetterArray {
 public:
  static std::map<std::string, std::vector<std::string>> sortedArrayUsingFirstLetter(const rt::Json& array);
};
