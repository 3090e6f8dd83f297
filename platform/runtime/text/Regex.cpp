#include "platform/runtime/text/Regex.h"

#include <unicode/regex.h>
#include <unicode/utypes.h>

#include <fmt/format.h>

#include <vector>

#include "platform/runtime/text/IcuString.h"

namespace rt {
namespace {

constexpr const char* kDomain = "rt.Regex";

Status icuError(UErrorCode code, std::string_view what) {
  return Status::Error(kDomain, code, fmt::format("{}: {}", what, u_errorName(code)));
}

RegexMatch currentMatch(const icu::RegexMatcher& matcher, const icu::UnicodeString& text) {
  RegexMatch match;
  int32_t groups = matcher.groupCount();
  match.ranges.reserve(static_cast<size_t>(groups) + 1);
  match.texts.reserve(static_cast<size_t>(groups) + 1);
  for (int32_t g = 0; g <= groups; ++g) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t start = matcher.start(g, status);
    int32_t end = matcher.end(g, status);
    if (U_FAILURE(status) || start < 0) {
      match.ranges.emplace_back();
      match.texts.emplace_back();
      continue;
    }
    match.ranges.push_back(Range{static_cast<size_t>(start), static_cast<size_t>(end - start)});
    match.texts.push_back(fromIcu(text.tempSubStringBetween(start, end)));
  }
  return match;
}

// Matchers kept per thread, one per pattern used lately. A matcher grows its
// backtracking stack as it matches; a new matcher for every text allocated
// that stack again each time. Each entry holds its pattern, so a kept
// matcher never outlives the pattern it points to.
struct KeptMatchers {
  static constexpr std::size_t kKept = 8;
  struct Entry {
    std::shared_ptr<const icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;  // after pattern: destroyed first
  };
  icu::UnicodeString nothing;  // what an idle matcher is reset onto; outlives the entries
  std::vector<Entry> entries;  // most recently used last
};

KeptMatchers& keptMatchers() {
  thread_local KeptMatchers kept;
  return kept;
}

// A matcher over `text` (which must outlive it), lent from the thread's kept
// matchers and given back when it goes out of scope; empty when ICU cannot
// make one. A matcher in use is out of the cache, so a nested match on the
// same pattern gets a matcher of its own.
class LentMatcher {
 public:
  LentMatcher(const std::shared_ptr<const icu::RegexPattern>& pattern, const icu::UnicodeString& text) {
    auto& entries = keptMatchers().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->pattern != pattern) continue;
      entry_ = std::move(*it);
      entries.erase(it);
      entry_.matcher->reset(text);
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> made(pattern->matcher(text, status));
    if (U_FAILURE(status) || !made) return;
    entry_ = {pattern, std::move(made)};
  }
  ~LentMatcher() {
    if (!entry_.matcher) return;
    auto& kept = keptMatchers();
    entry_.matcher->reset(kept.nothing);  // holds no pointer into the caller's text
    if (kept.entries.size() >= KeptMatchers::kKept) kept.entries.erase(kept.entries.begin());
    kept.entries.push_back(std::move(entry_));
  }
  LentMatcher(const LentMatcher&) = delete;
  LentMatcher& operator=(const LentMatcher&) = delete;

  explicit operator bool() const { return entry_.matcher != nullptr; }
  icu::RegexMatcher* operator->() const { return entry_.matcher.get(); }
  icu::RegexMatcher& operator*() const { return *entry_.matcher; }

 private:
  KeptMatchers::Entry entry_;
};

}  // namespace

Regex::Regex(std::string pattern, unsigned options, std::shared_ptr<const icu::RegexPattern> compiled)
    : pattern_(std::move(pattern)), options_(options), compiled_(std::move(compiled)) {}

Result<Regex> Regex::create(std::string_view pattern, unsigned options) {
  uint32_t flags = 0;
  if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
  if (options & AnchorsMatchLines) flags |= UREGEX_MULTILINE;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(toIcu(pattern), flags, where, status));
  if (U_FAILURE(status) || !compiled) {
    return icuError(status, fmt::format("bad pattern \"{}\" at offset {}", pattern, where.offset));
  }
  return Regex(std::string(pattern), options, std::shared_ptr<const icu::RegexPattern>(std::move(compiled)));
}

size_t Regex::numberOfCaptureGroups() const {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(compiled_->matcher(status));
  return U_SUCCESS(status) && m ? static_cast<size_t>(m->groupCount()) : 0;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view s) const {
  icu::UnicodeString text = toIcu(s);
  LentMatcher m(compiled_, text);
  UErrorCode status = U_ZERO_ERROR;
  if (!m || !m->find(status) || U_FAILURE(status)) return std::nullopt;
  return currentMatch(*m, text);
}

std::vector<RegexMatch> Regex::matches(std::string_view s) const {
  std::vector<RegexMatch> found;
  icu::UnicodeString text = toIcu(s);
  LentMatcher m(compiled_, text);
  UErrorCode status = U_ZERO_ERROR;
  if (!m) return found;
  while (m->find(status) && U_SUCCESS(status)) found.push_back(currentMatch(*m, text));
  return found;
}

size_t Regex::numberOfMatches(std::string_view s) const {
  icu::UnicodeString text = toIcu(s);
  LentMatcher m(compiled_, text);
  UErrorCode status = U_ZERO_ERROR;
  if (!m) return 0;
  size_t n = 0;
  while (m->find(status) && U_SUCCESS(status)) ++n;
  return n;
}

bool Regex::matchesWhole(std::string_view s) const {
  icu::UnicodeString text = toIcu(s);
  LentMatcher m(compiled_, text);
  UErrorCode status = U_ZERO_ERROR;
  if (!m) return false;
  bool whole = m->matches(status);
  return U_SUCCESS(status) && whole;
}

Result<std::string> Regex::replace(std::string_view s, std::string_view replacementTemplate) const {
  icu::UnicodeString text = toIcu(s);
  LentMatcher m(compiled_, text);
  UErrorCode status = U_ZERO_ERROR;
  if (!m) return Status::Error(kDomain, U_MEMORY_ALLOCATION_ERROR, "cannot make a matcher");
  icu::UnicodeString replaced = m->replaceAll(toIcu(replacementTemplate), status);
  if (U_FAILURE(status)) return icuError(status, fmt::format("bad template \"{}\"", replacementTemplate));
  return fromIcu(replaced);
}

}  // namespace rt
