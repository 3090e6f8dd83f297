#include "relations/model/RelationPinyin.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace relation_pinyin_test {

// The spelling of one character through ICU itself, by the steps the build's
// table was made with.
std::string icuSpelling(UChar32 c, icu::Transliterator& toLatin, icu::Transliterator& toAscii) {
  icu::UnicodeString piece(c);
  toLatin.transliterate(piece);
  piece.trim();
  const int32_t blank = piece.indexOf(u' ');
  if (blank > 0) piece.truncate(blank);
  for (UChar u : {u'ü', u'ǖ', u'ǘ', u'ǚ', u'ǜ', u'Ü'}) piece.findAndReplace(icu::UnicodeString(u), u"v");
  toAscii.transliterate(piece);
  std::string out;
  piece.toUTF8String(out);
  return out;
}

// The table is indexed by code point over two ranges: an entry off by one
// would spell every character of a range as its neighbour.
TEST(RelationPinyinTest, TheBuildTableSpellsEveryRangeAsICUDoes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> toLatin(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
  ASSERT_TRUE(U_SUCCESS(status) && toLatin);
  std::unique_ptr<icu::Transliterator> toAscii(
      icu::Transliterator::createInstance("Latin-ASCII; Any-Upper", UTRANS_FORWARD, status));
  ASSERT_TRUE(U_SUCCESS(status) && toAscii);
  for (UChar32 c : {0x3400, 0x3401, 0x4DBF, 0x4E00, 0x4E01, 0x7EFF, 0x9FA5, 0x9FFF}) {
    std::string text;
    icu::UnicodeString(c).toUTF8String(text);
    EXPECT_EQ(relations::pinyinOf(text), icuSpelling(c, *toLatin, *toAscii)) << std::hex << c;
  }
  for (UChar32 c = 0x3400; c <= 0x9FFF; c += 97) {
    if (c > 0x4DBF && c < 0x4E00) continue;
    std::string text;
    icu::UnicodeString(c).toUTF8String(text);
    EXPECT_EQ(relations::pinyinOf(text), icuSpelling(c, *toLatin, *toAscii)) << std::hex << c;
  }
}

}  // namespace relation_pinyin_test
