#include "platform/ui/text/TextSegmenter.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ui {
namespace {

// The boundaries ICU's own iterator finds in `utf16`, in UTF-16 units.
std::set<std::size_t> icuBoundaries(const std::u16string& utf16, bool lines) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      lines ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
            : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  EXPECT_TRUE(U_SUCCESS(status));
  const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(utf16.data()),
                                static_cast<int32_t>(utf16.size()));
  it->setText(text);
  std::set<std::size_t> out;
  for (int32_t at = it->first(); at != icu::BreakIterator::DONE; at = it->next())
    out.insert(static_cast<std::size_t>(at));
  return out;
}

TEST(TextSegmenterTest, ClustersAndBreaksAreTheOnesIcuFinds) {
  // Texts of single code points take a shortcut past the character iterator;
  // the others (marks, joiners, flags, Hangul, CR LF) do not. Either way the
  // clusters, their byte ranges and the break opportunities must be ICU's.
  const char* const texts[] = {
      "Hello, teacher! See you at 9:30.",
      "你好，老师。明天上午九点见（教室）",
      "line\r\nnext\rthird\nfourth\u2028fifth",
      "\r\n\r\n",
      "tab\there  and\u00a0nbsp\u3000ideographic",
      "e\u0301 n\u0303 a\u0308\u0304",
      "👨‍👩‍👧 👍🏽 🇨🇳🇫🇷 ❤️ 😀👍",
      "안녕하세요 \u1100\u1161\u11a8",
      "สวัสดีครับ नमस्ते",
      "مرحبا بالعالم abc",
      "ｶﾞ ﾊﾟ",
      "a\u200bb\u200dc\u00ad d",
      "http://example.com/a-b?c=d e-mail 2024-12-14 3.14",
  };
  for (const char* text : texts) {
    const SegmentedText seg = TextSegmenter::segment(text);
    ASSERT_EQ(seg.utf16, TextSegmenter::toUtf16(text)) << text;
    const std::set<std::size_t> chars = icuBoundaries(seg.utf16, false);
    const std::set<std::size_t> lines = icuBoundaries(seg.utf16, true);
    std::set<std::size_t> starts;
    std::size_t next = 0;
    for (const TextCluster& c : seg.clusters) {
      EXPECT_EQ(c.u16Start, next) << text;
      EXPECT_EQ(c.byteStart, TextSegmenter::toUtf8(seg.utf16.substr(0, c.u16Start)).size()) << text;
      EXPECT_EQ(c.byteEnd, TextSegmenter::toUtf8(seg.utf16.substr(0, c.u16End)).size()) << text;
      EXPECT_EQ(c.breakBefore, lines.count(c.u16Start) == 1) << text << " at " << c.u16Start;
      starts.insert(c.u16Start);
      next = c.u16End;
    }
    EXPECT_EQ(next, seg.utf16.size()) << text;
    starts.insert(next);
    EXPECT_EQ(starts, chars) << text;
  }
}

TEST(TextSegmenterTest, LineEndsAndSpacesAreMarked) {
  const SegmentedText seg = TextSegmenter::segment("a b\r\nc\u3000d\te");
  std::string kinds;
  for (const TextCluster& c : seg.clusters) kinds += c.isNewline ? 'n' : c.isSpace ? 's' : '.';
  // CR LF is one cluster; the ideographic space is a character, a tab a space.
  EXPECT_EQ(kinds, ".s.n...s.");
}

}  // namespace
}  // namespace ui
