/*
 * Checks the reading of a speech evaluation result into a flat word list and a total score.
 * `result` builds a reply in the evaluator's shape, and `entries` turns the parser's output into
 * pairs that compare easily. Text goes first through `dictionaryFromResultText`, whose null answer
 * for unusable input is accepted by both readers, so a bad reply ends as zero scores instead of an
 * error.
 */
#include "english/readaloud/SVKESHHGJSONParse.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/HostileJson.h"

namespace {

rt::Json result(double score, const std::vector<std::pair<std::string, double>>& words) {
  rt::Json list = rt::Json::array();
  for (const auto& [t, s] : words) list.push_back({{"text", t}, {"score", s}});
  return {{"lines", rt::Json::array({{{"score", score}, {"words", list}}})}};
}

// The parser's output names the word "word", while the evaluator's input names it "text". Scores
// are compared as floats.
std::vector<std::pair<std::string, float>> entries(const rt::Json& array) {
  std::vector<std::pair<std::string, float>> out;
  for (const auto& e : array) out.emplace_back(e["word"].get<std::string>(), e["score"].get<float>());
  return out;
}

using Entries = std::vector<std::pair<std::string, float>>;

TEST(SVKESHHGJSONParseTest, ReadsSpokenWordsAndAppendsUnevaluatedReferenceWords) {
  // Matching is exact and reference words are not merged: "Like" is added beside "like", and "a"
  // listed twice gives two entries, all with score 0. In the odd shapes, a bare number and a
  // non-string text are skipped, while a missing score or the string "9" counts as 0.
  struct Case {
    const char* name;
    rt::Json dict;
    std::vector<std::string> source;
    Entries expected;
  } cases[] = {
      {"silence left out", result(80, {{"sil", 0}, {"I", 9}, {"sil", 0}, {"like", 7.5}, {"it", 3}}), {},
       {{"I", 9}, {"like", 7.5f}, {"it", 3}}},
      {"missing word appended", result(60, {{"I", 9}, {"like", 8}, {"it", 7}}), {"I", "like", "it", "very"},
       {{"I", 9}, {"like", 8}, {"it", 7}, {"very", 0}}},
      {"no case folding", result(60, {{"like", 8}}), {"Like"}, {{"like", 8}, {"Like", 0}}},
      {"missing twice, empty too", result(0, {}), {"a", "a", ""}, {{"a", 0}, {"a", 0}, {"", 0}}},
      {"no lines", rt::Json{{"score", 5}}, {"cat"}, {{"cat", 0}}},
      {"odd shapes", rt::Json{{"lines", rt::Json::array({{{"words", rt::Json::array({1, {{"text", 5}}, {{"text", "dog"}}, {{"text", "cat"}, {"score", "9"}}})}}})}},
       {}, {{"dog", 0}, {"cat", 0}}},
      {"not a dictionary", rt::Json(), {"it"}, {{"it", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entries(SVKESHHGJSONParse::JSONParseWithDictionary(c.dict, c.source)), c.expected);
    // The reference list is optional, so rows without one also run through the shorter call and
    // must give the same entries.
    if (c.source.empty()) {
      EXPECT_EQ(entries(SVKESHHGJSONParse::JSONParseWithDictionary(c.dict)), c.expected);
    }
  }
}

// A result text nested past the bounds of JSON from outside reads as no JSON.
TEST(SVKESHHGJSONParseTest, TotalScoreAndResultTextThatIsNotJson) {
  EXPECT_FLOAT_EQ(SVKESHHGJSONParse::GetTheTotalScore(result(87.5, {})), 87.5f);
  // Missing lines and an empty line list both give 0, so the first line must not be read before
  // its presence is known.
  EXPECT_FLOAT_EQ(SVKESHHGJSONParse::GetTheTotalScore(rt::Json::object()), 0.0f);
  EXPECT_FLOAT_EQ(SVKESHHGJSONParse::GetTheTotalScore(rt::Json{{"lines", rt::Json::array()}}), 0.0f);

  // "[1,2]" is valid JSON but no dictionary, so it must come back null just like the truncated and
  // the HTML text.
  for (const std::string& text : {std::string(""), std::string("{\"lines\":"), std::string("[1,2]"),
                                  std::string("<html>"), testing_support::deepJsonReply()}) {
    auto dict = SVKESHHGJSONParse::dictionaryFromResultText(text);
    // The deeply nested text is long, so the failure message shows just its first 40 characters.
    EXPECT_TRUE(dict.is_null()) << text.substr(0, 40);
    EXPECT_EQ(SVKESHHGJSONParse::GetTheTotalScore(dict), 0.0f);
    EXPECT_EQ(entries(SVKESHHGJSONParse::JSONParseWithDictionary(dict, {"I", "it"})), (Entries{{"I", 0}, {"it", 0}}));
  }
  // A good result is written to text and read back, which shows that the checks above do not
  // reject valid input.
  auto whole = SVKESHHGJSONParse::dictionaryFromResultText(result(70, {{"cat", 7}}).dump());
  EXPECT_FLOAT_EQ(SVKESHHGJSONParse::GetTheTotalScore(whole), 70.0f);
}

}  // namespace
