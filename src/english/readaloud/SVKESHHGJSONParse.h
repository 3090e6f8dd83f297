#pragma once

// SVKESHHGJSONParse: reads an evaluation result (the evaluator's JSON text,
// parsed) into per-word entries {"word": text, "score": 0..10 as a float}
// and the sentence score. Only "lines"[0] is read; "sil" words are left out.
// Whatever is missing or of another type reads as nothing (no entry) or 0;
// nothing throws. Stateless.

#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class SVKESHHGJSONParse {
 public:
  // The evaluated words in spoken order.
  static rt::Json JSONParseWithDictionary(const rt::Json& dict);
  // The evaluated words, then each reference word that no evaluated word
  // equals (exactly), with score 0, in reference order.
  static rt::Json JSONParseWithDictionary(const rt::Json& dict, const std::vector<std::string>& sourceArray);
  // "lines"[0]."score", 0 when missing.
  static float GetTheTotalScore(const rt::Json& dict);

  // The result text as a dictionary; null for text that is not a JSON object.
  static rt::Json dictionaryFromResultText(const std::string& text);
};
