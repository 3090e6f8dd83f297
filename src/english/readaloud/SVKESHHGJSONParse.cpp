/*
 * Reads the evaluator's result in two steps: dictionaryFromResultText parses the text, and the
 * other functions take words or the sentence score from the dictionary. Both kinds of reading go
 * through firstLine, and types are checked before a value is taken, so a malformed result yields
 * empty or zero answers.
 */
#include "english/readaloud/SVKESHHGJSONParse.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

// The pointer leads into dict, so it is valid only while dict lives unchanged.
const rt::Json* firstLine(const rt::Json& dict) {
  if (!dict.is_object()) return nullptr;
  auto lines = dict.find("lines");
  if (lines == dict.end() || !lines->is_array() || lines->empty() || !(*lines)[0].is_object()) return nullptr;
  return &(*lines)[0];
}

float floatOf(const rt::Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<float>() : 0.0f;
}

}  // namespace

rt::Json SVKESHHGJSONParse::JSONParseWithDictionary(const rt::Json& dict) {
  rt::Json entries = rt::Json::array();
  const rt::Json* line = firstLine(dict);
  if (!line) return entries;
  auto words = line->find("words");
  if (words == line->end() || !words->is_array()) return entries;
  for (const auto& word : *words) {
    if (!word.is_object()) continue;
    auto text = word.find("text");
    // A word without text is dropped, but one without a score is kept with 0.
    if (text == word.end() || !text->is_string() || *text == "sil") continue;
    entries.push_back({{"word", text->get<std::string>()}, {"score", floatOf(word, "score")}});
  }
  return entries;
}

rt::Json SVKESHHGJSONParse::JSONParseWithDictionary(const rt::Json& dict, const std::vector<std::string>& sourceArray) {
  rt::Json entries = JSONParseWithDictionary(dict);
  // Compared against a copy, so appended words do not count as evaluated. Evaluated "the cat" with
  // reference "the dog dog" gives the, cat, dog, dog; a repeated "the" would add nothing.
  const rt::Json evaluated = entries;
  for (const auto& source : sourceArray) {
    bool found = false;
    for (const auto& e : evaluated) found = found || e["word"] == source;
    if (!found) entries.push_back({{"word", source}, {"score", 0.0f}});
  }
  return entries;
}

float SVKESHHGJSONParse::GetTheTotalScore(const rt::Json& dict) {
  const rt::Json* line = firstLine(dict);
  return line ? floatOf(*line, "score") : 0.0f;
}

rt::Json SVKESHHGJSONParse::dictionaryFromResultText(const std::string& text) {
  auto parsed = rt::parseJson(text);
  // The null value is no object either, so passing it on to the functions above gives no entries
  // and a score of 0.
  return parsed && parsed->is_object() ? std::move(*parsed) : rt::Json();
}
