#pragma once

// CSSearchNumberRang: takes a dialogue sentence's leading one-word speaker
// label ("Tom:" or "Amy：") off before the sentence is evaluated. Every
// further colon becomes a space; a label of two or more words stays, its
// colon turned into a space. Stateless.

#include <string>

class CSSearchNumberRang {
 public:
  static std::string newStringDeleteLaji(const std::string& sentence);
};
