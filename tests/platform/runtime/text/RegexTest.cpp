/*
 * Checks the regular-expression wrapper: match ranges, options, whole-text matching, replacement
 * and errors. Patterns mostly go through compiled(), which reports a failed compilation and hands
 * over the Regex. Texts are UTF-8, while ranges are a start and a length in UTF-16 units, so tests
 * with mixed text compare both. The later tests reuse Regex objects across texts, patterns and
 * threads, because matchers kept between calls must not affect an answer.
 */
#include "platform/runtime/text/Regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using rt::Range;
using rt::Regex;

// The expectation records the error text but doesn't stop the test, so use this only for patterns
// that should compile; bad ones go to Regex::create() directly.
Regex compiled(std::string_view pattern, unsigned options = Regex::None) {
  auto made = Regex::create(pattern, options);
  EXPECT_TRUE(made.ok()) << made.status().toString();
  return std::move(made).value();
}

TEST(RegexTest, CaptureRangesAreUtf16OnMixedText) {
  // 😀 0-1, 你 2, 好 3, "12" 4-5, "ab" 6-7, 中 8.
  const std::string text = "😀你好12ab中";
  Regex re = compiled(R"((\p{Han}+)(\d*))");
  auto all = re.matches(text);
  ASSERT_EQ(all.size(), 2u);
  // The whole match is 你好12: it starts at unit 2, after the two units of the emoji, and is four
  // units long.
  EXPECT_EQ(all[0].range(), (Range{2, 4}));
  EXPECT_EQ(all[0].range(1), (Range{2, 2}));
  EXPECT_EQ(all[0].text(1), "你好");
  EXPECT_EQ(all[0].range(2), (Range{4, 2}));
  EXPECT_EQ(all[1].range(), (Range{8, 1}));
  EXPECT_EQ(all[1].text(), "中");
  EXPECT_EQ(all[1].range(2), (Range{9, 0}));  // took part, matched nothing
  EXPECT_FALSE(all[1].range(3).found());      // no such group

  auto first = re.firstMatch(text);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->ranges, all[0].ranges);
  EXPECT_EQ(re.numberOfCaptureGroups(), 2u);

  auto emoji = compiled("\\x{1F600}").firstMatch(text);
  ASSERT_TRUE(emoji.has_value());
  // One code point in the pattern still gives a length of 2, because U+1F600 needs a surrogate
  // pair in UTF-16.
  EXPECT_EQ(emoji->range(), (Range{0, 2}));
}

TEST(RegexTest, GroupOutsideTheMatchIsNotFound) {
  auto m = compiled("(a)|(b)").firstMatch("xb");
  ASSERT_TRUE(m.has_value());
  EXPECT_FALSE(m->range(1).found());
  // A group that took no part gives an empty text, so only found() on its range tells it from a
  // group that matched nothing.
  EXPECT_EQ(m->text(1), "");
  EXPECT_EQ(m->range(2), (Range{1, 1}));
  EXPECT_FALSE(compiled("z").firstMatch("xb").has_value());
}

TEST(RegexTest, OptionsChangeWhatMatches) {
  struct Case {
    std::string pattern;
    unsigned options;
    std::string text;
    size_t matches;
  } cases[] = {
      {"abc", Regex::None, "xABCx abc", 1},
      {"abc", Regex::CaseInsensitive, "xABCx abc", 2},
      {"a.b", Regex::None, "a\nb", 0},
      {"a.b", Regex::DotMatchesLineSeparators, "a\nb", 1},
      {"^b$", Regex::None, "a\nb\nc", 0},
      {"^b$", Regex::AnchorsMatchLines, "a\nb\nc", 1},
      {"[0-9]+", Regex::None, "a1b22c333", 3},
      {"x*", Regex::None, "ab", 3},  // empty matches at 0, 1 and 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " options " + std::to_string(c.options));
    // The count and the list of matches are separate calls and must agree, also for empty matches.
    EXPECT_EQ(compiled(c.pattern, c.options).numberOfMatches(c.text), c.matches);
    EXPECT_EQ(compiled(c.pattern, c.options).matches(c.text).size(), c.matches);
  }
}

TEST(RegexTest, MatchesWholeNeedsTheEntireText) {
  // A match somewhere inside isn't enough: " 123" contains a run of digits but fails because of
  // the leading space. The last row shows that options written in the pattern apply here too.
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"[一-龥]+", "张三", true},
      {"[一-龥]+", "张三a", false},
      {"[一-龥]+", "", false},
      {"[0-9]+", "123", true},
      {"[0-9]+", " 123", false},
      {"(?i)svfz", "SVFZ", true},
  };
  for (const auto& [pattern, text, whole] : cases) {
    SCOPED_TRACE(pattern + " on " + text);
    EXPECT_EQ(compiled(pattern).matchesWhole(text), whole);
  }
}

TEST(RegexTest, ReplaceFillsTheTemplate) {
  EXPECT_EQ(compiled(R"((\d+))").replace("a1b22", "<$1>").valueOr("?"), "a<1>b<22>");
  // In the template a backslash makes the dollar sign literal; without it the dollar would start a
  // group reference.
  EXPECT_EQ(compiled(R"(\d)").replace("a1", "\\$").valueOr("?"), "a$");
  EXPECT_EQ(compiled("中").replace("中文中", "😀").valueOr("?"), "😀文😀");
  EXPECT_EQ(compiled("q").replace("none", "x").valueOr("?"), "none");

  // The pattern has a single group, so $2 refers to nothing and the replacement fails instead of
  // inserting an empty text.
  auto bad = compiled(R"((\d))").replace("a1", "$2");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().domain(), "rt.Regex");
}

TEST(RegexTest, BadPatternIsAnError) {
  for (const std::string pattern : {"(", "[a-", "*a", "a{2,1}", "\\"}) {
    SCOPED_TRACE(pattern);
    auto made = Regex::create(pattern);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.status().domain(), "rt.Regex");
    // The message has to quote the pattern, so a log entry shows which one was bad.
    EXPECT_NE(made.status().message().find(pattern), std::string::npos);
  }
}

// Matching keeps a matcher per pattern per thread between calls: what one
// text left behind (a longer text, a match, a replacement, a failed whole
// match) must not show in the next answer.
TEST(RegexTest, EachTextIsMatchedOnItsOwn) {
  Regex re = compiled(R"((\d+)([a-z]*))");
  struct Case {
    std::string text;
    std::size_t matches;
    bool whole;
    const char* replaced;
  };
  // The order matters: a long text comes before an empty one, and a whole match before a text
  // without any match, so leftovers of the earlier text would show. The template keeps only group
  // 1, which is why "12ab" turns into "<12>".
  const Case cases[] = {
      {"12ab 345 6789xyz 0", 4, false, "<12> <345> <6789> <0>"},
      {"", 0, false, ""},
      {"7q", 1, true, "<7>"},
      {"no digits at all, a longer text than the others by far", 0, false,
       "no digits at all, a longer text than the others by far"},
      {"你好3", 1, false, "你好<3>"},
  };
  // The second round makes the first text follow the last one, so that change of text is tested as
  // well.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(re.numberOfMatches(c.text), c.matches) << c.text;
      EXPECT_EQ(re.matches(c.text).size(), c.matches) << c.text;
      EXPECT_EQ(re.firstMatch(c.text).has_value(), c.matches > 0) << c.text;
      EXPECT_EQ(re.matchesWhole(c.text), c.whole) << c.text;
      EXPECT_EQ(re.replace(c.text, "<$1>").value(), c.replaced) << c.text;
    }
  }
  auto last = re.firstMatch("x 42cd");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->range(), (Range{2, 4}));
  EXPECT_EQ(last->text(2), "cd");
}

// More patterns in turn than a thread keeps matchers for, some released and
// others made in their place: each pattern still answers with its own rules.
TEST(RegexTest, ManyPatternsInTurnEachMatchItsOwn) {
  for (int round = 0; round < 3; ++round) {
    std::vector<Regex> patterns;
    // Pattern i matches exactly i + 1 letters. The vector is destroyed at the end of each round,
    // so the next round compiles its patterns anew after these are released.
    for (int i = 0; i < 12; ++i) patterns.push_back(compiled("x{" + std::to_string(i + 1) + "}"));
    const std::string text(12, 'x');
    // The second pass comes back to patterns after eleven others have been used in between.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 12; ++i) {
        // Matches don't overlap, so the count is the whole-number quotient: x{5} fits twice into
        // twelve letters and leaves two over.
        EXPECT_EQ(patterns[static_cast<std::size_t>(i)].numberOfMatches(text), static_cast<std::size_t>(12 / (i + 1)))
            << "x{" << i + 1 << "}";
      }
    }
  }
  // Both patterns have the same text and differ only in options, so a kept matcher can't be picked
  // by the pattern text alone.
  Regex caseless = compiled("ab", Regex::CaseInsensitive);
  Regex exact = compiled("ab");
  EXPECT_EQ(caseless.numberOfMatches("AB ab Ab"), 3u);
  EXPECT_EQ(exact.numberOfMatches("AB ab Ab"), 1u);
}

TEST(RegexTest, OnePatternOnSeveralThreadsAtOnce) {
  const Regex re = compiled(R"((\w+)@(\w+)\.com)");
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no lock is needed; the counts are read after all
  // threads have been joined.
  std::vector<int> wrong(4, 0);
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    // The index is captured by value because the loop goes on changing it, while the pattern and
    // the counters are shared by reference and outlive the joined threads.
    threads.emplace_back([&re, &wrong, t] {
      for (int i = 0; i < 300; ++i) {
        // The name is unique to the thread and step, so a result that came from another thread's
        // text would be noticed.
        const std::string user = "u" + std::to_string(t) + "n" + std::to_string(i);
        const auto found = re.matches("to " + user + "@kelpa.com and b@c.com");
        // The size is tested first, which keeps the two element reads within the list.
        if (found.size() != 2 || found[0].text(1) != user || found[1].text(2) != "c") ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
