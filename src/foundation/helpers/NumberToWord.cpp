/*
 * Spells numbers in English words. sortNumber cuts an integer into groups of three digits,
 * theEnglishStringFromUnsignInt words one group with the help of wordFromNumber, and appendWord
 * joins the pieces with single spaces. theEnglishStringFromNumber sends the part before a decimal
 * point down that path, while digitWords reads the digits after it one by one. The word tables are
 * filled by the constructor and only read afterwards.
 */
#include "foundation/helpers/NumberToWord.h"

#include <cstdint>

#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Index 0 belongs to the second group from the right, hence the i - 1 in sortNumber. A 32-bit int
// has at most four groups, so it reaches no further than billion.
constexpr const char* kScaleWords[] = {"thousand", "million", "billion", "trillion", "quadrillion"};

void appendWord(std::string& text, const std::string& word) {
  if (word.empty()) return;
  if (!text.empty()) text += ' ';
  text += word;
}

}  // namespace

NumberToWord::NumberToWord()
    : in10_{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"},
      up10in20_{"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"},
      up20in100_{"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"} {}

std::optional<std::string> NumberToWord::wordFromNumber(int number) const {
  if (number < 0 || number > 99) return std::nullopt;
  if (number < 10) return in10_[number];
  if (number < 20) return up10in20_[number - 10];
  // The tens table starts at twenty: 47 takes index 4 - 2 = 2, forty, and then adds seven.
  std::string word = up20in100_[number / 10 - 2];
  if (number % 10 != 0) word += " " + in10_[number % 10];
  return word;
}

std::optional<std::string> NumberToWord::theEnglishStringFromUnsignInt(int group, bool needAnd) const {
  if (group <= 0 || group >= 1000) return std::nullopt;
  const int hundreds = group / 100;
  const int rest = group % 100;
  std::string text;
  if (hundreds >= 1) {
    // group is 1 to 999 here, so hundreds is at most 9 and rest at most 99. wordFromNumber has a
    // result for both, which the dereferences rely on.
    text = *wordFromNumber(hundreds) + " hundred";
    if (rest >= 1) text += " and " + *wordFromNumber(rest);
    return text;
  }
  return needAnd ? "and " + *wordFromNumber(rest) : *wordFromNumber(rest);
}

std::string NumberToWord::sortNumber(int number) const {
  if (number == 0) return in10_[0];
  // 64 bits, so that the smallest int has an absolute value too.
  std::int64_t n = number;
  std::string sign;
  if (n < 0) {
    sign = "minus";
    n = -n;
  }
  if (n < 1000) {
    std::string text = sign;
    appendWord(text, *theEnglishStringFromUnsignInt(static_cast<int>(n), false));
    return text;
  }
  std::vector<int> groups;  // lowest first
  for (; n > 0; n /= 1000) groups.push_back(static_cast<int>(n % 1000));
  std::string text = sign;
  // i is unsigned, so it is tested before it is decremented; the loop ends after index 0.
  for (size_t i = groups.size(); i-- > 0;) {
    const bool top = i + 1 == groups.size();
    // 1000005 gives the groups 5, 0, 1. The top one reads "one million" without "and", the empty
    // one is skipped, and the last adds "and five".
    auto words = theEnglishStringFromUnsignInt(groups[i], !top);
    if (!words) continue;
    appendWord(text, *words);
    if (i > 0) appendWord(text, kScaleWords[i - 1]);
  }
  return text;
}

std::string NumberToWord::sortpoint(int number) const {
  std::string digits = std::to_string(number);
  // The sign is dropped, not spoken: -305 reads "three zero five".
  if (!digits.empty() && digits.front() == '-') digits.erase(0, 1);
  return digitWords(digits);
}

std::string NumberToWord::digitWords(const std::string& digits) const {
  std::string text;
  for (char c : digits) {
    if (c >= '0' && c <= '9') appendWord(text, in10_[c - '0']);
  }
  return text;
}

std::string NumberToWord::theEnglishStringFromNumber(const rt::Json& number) const {
  const std::string text = rt::replaceAll(rt::stringValue(number), ",", "");
  const auto point = text.find('.');
  if (point == std::string::npos) return sortNumber(rt::intValue(rt::Json(text)));
  const std::string before = text.substr(0, point);
  return sortNumber(rt::intValue(rt::Json(before))) + " point " + digitWords(text.substr(point + 1));
}
