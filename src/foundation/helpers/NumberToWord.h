#pragma once

// NumberToWord: English words for a number ("one hundred and five", "seven
// million six hundred and fifty four thousand three hundred and twenty one",
// "three point two five"). Builds its word tables when made; then read-only,
// so one instance may be used from several threads. Nothing fails: a value
// outside what an operation reads gives nothing.
//
// Readings of the cases the word tables leave open: 0 reads "zero", a
// negative number reads "minus" and its absolute value, and an empty group of
// three digits is left out together with its scale word (1000000 reads "one
// million").

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class NumberToWord {
 public:
  NumberToWord();

  // A number (or a text of one): the integer part read by sortNumber, and after
  // a decimal point each digit as its word ("1.05" reads one point zero five).
  // Commas are ignored.
  // No caller: kept because it is one of the number-to-word helpers offered to the screens.
  std::string theEnglishStringFromNumber(const rt::Json& number) const;
  // An integer in words.
  std::string sortNumber(int number) const;
  // Each decimal digit of the number as its word, separated by spaces.
  // No caller: kept because it is one of the number-to-word helpers offered to the screens.
  std::string sortpoint(int number) const;
  // One group below 1000; nothing for 0 or a value outside 1..999. With
  // needAnd, a group below 100 is preceded by "and".
  std::optional<std::string> theEnglishStringFromUnsignInt(int group, bool needAnd) const;
  // The words of 0 to 99; nothing outside that range.
  std::optional<std::string> wordFromNumber(int number) const;

  // No caller: kept because the word tables may be read by whoever spells numbers.
  const std::vector<std::string>& in10() const { return in10_; }
  const std::vector<std::string>& up10in20() const { return up10in20_; }
  const std::vector<std::string>& up20in100() const { return up20in100_; }

 private:
  std::string digitWords(const std::string& digits) const;

  std::vector<std::string> in10_;
  std::vector<std::string> up10in20_;
  std::vector<std::string> up20in100_;
};
