#pragma once

// A compiled regular expression in ICU syntax, matched against UTF-8 texts with
// every range answered in UTF-16 units. Made by create(); a pattern that does
// not compile is an error value. Immutable: copies share the compiled pattern,
// and one Regex may be used from any number of threads at once.

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/runtime/text/Range.h"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace rt {

// One match: entry 0 is the whole match, entry i capture group i.
struct RegexMatch {
  std::vector<Range> ranges;       // NotFound for a group that took no part
  std::vector<std::string> texts;  // "" for a group that took no part

  // NotFound / "" for a group number beyond the pattern's groups.
  Range range(size_t group = 0) const { return group < ranges.size() ? ranges[group] : Range{}; }
  std::string text(size_t group = 0) const { return group < texts.size() ? texts[group] : std::string(); }
};

class Regex {
 public:
  // Options of create(), combined with "|".
  enum Option : unsigned {
    None = 0,
    CaseInsensitive = 1,
    DotMatchesLineSeparators = 2,  // "." also matches line breaks
    AnchorsMatchLines = 4,         // "^" and "$" match at every line
  };

  static Result<Regex> create(std::string_view pattern, unsigned options = None);

  const std::string& pattern() const { return pattern_; }
  unsigned options() const { return options_; }
  size_t numberOfCaptureGroups() const;

  // The first match anywhere in `s`.
  std::optional<RegexMatch> firstMatch(std::string_view s) const;
  // Every match, left to right, none overlapping.
  std::vector<RegexMatch> matches(std::string_view s) const;
  size_t numberOfMatches(std::string_view s) const;
  // Whether the pattern matches the whole of `s`.
  bool matchesWhole(std::string_view s) const;
  // Every match replaced by the template, in which "$n" stands for group n and
  // "\" escapes the next character. A reference to a missing group is an error.
  Result<std::string> replace(std::string_view s, std::string_view replacementTemplate) const;

 private:
  Regex(std::string pattern, unsigned options, std::shared_ptr<const icu::RegexPattern> compiled);

  std::string pattern_;
  unsigned options_ = None;
  std::shared_ptr<const icu::RegexPattern> compiled_;
};

}  // namespace rt
