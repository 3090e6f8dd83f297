#include "relations/model/RelationPinyin.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/GlobalQueue.h"

namespace pinyin_syllables {
extern const char16_t kUnits[];
extern const std::uint32_t kStarts[];
extern const std::size_t kSpellingCount;
extern const std::uint16_t kSpellingOf[];
extern const std::size_t kEntryCount;
}  // namespace pinyin_syllables

namespace relations {
namespace {

// Larger than the names of the longest lists a user keeps: every load of a
// list spells each name, and a cache smaller than the distinct names
// spells them all afresh each time (about 150 bytes an entry).
constexpr size_t kPinyinCacheLimit = 65536;

struct PinyinConverter {
  std::mutex mutex;  // guards the transliterators, which are not thread-safe, and syllables
  std::unique_ptr<icu::Transliterator> toLatin;
  std::unique_ptr<icu::Transliterator> toAscii;
  // Each Han character's syllable, spelled once: names share few characters.
  std::unordered_map<UChar32, icu::UnicodeString> syllables;

  PinyinConverter() {
    UErrorCode status = U_ZERO_ERROR;
    toLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) toLatin.reset();
    status = U_ZERO_ERROR;
    toAscii.reset(icu::Transliterator::createInstance("Latin-ASCII; Any-Upper", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) toAscii.reset();
  }
};

// Made once (its Han-Latin rules take about 150 ms to load) and kept until
// the process ends, so that a background preparation may still be running
// at exit.
PinyinConverter& pinyinConverter() { return rt::untilExit<PinyinConverter>(); }

bool pinyinIsHan(UChar32 c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

// The build-time table's spelling of a Han character (the same steps as the
// transliteration below, run by tools/pinyin at build time); false when the
// table lacks it.
bool tableSpelling(UChar32 c, icu::UnicodeString& out) {
  using namespace pinyin_syllables;
  constexpr UChar32 kExtensionA = 0x3400;
  constexpr UChar32 kUnified = 0x4E00;
  constexpr std::size_t kExtensionASize = 0x4DBF - 0x3400 + 1;
  std::size_t entry = 0;
  if (c >= kUnified && c <= 0x9FFF) {
    entry = kExtensionASize + static_cast<std::size_t>(c - kUnified);
  } else if (c >= kExtensionA && c <= 0x4DBF) {
    entry = static_cast<std::size_t>(c - kExtensionA);
  } else {
    return false;
  }
  if (entry >= kEntryCount) return false;
  const std::uint16_t spelling = kSpellingOf[entry];
  if (spelling >= kSpellingCount) return false;
  const std::uint32_t start = kStarts[spelling];
  out.append(kUnits + start, static_cast<int32_t>(kStarts[spelling + 1] - start));
  return true;
}

struct PinyinCache {
  std::mutex mutex;  // guards both members
  std::list<std::string> order;
  std::unordered_map<std::string, std::string> values;
};

PinyinCache& pinyinCache() {
  static PinyinCache cache;
  return cache;
}

// A character the table lacks, spelled through ICU (whose rules take about
// 150 ms to load, once) and kept.
void appendTransliterated(UChar32 c, icu::UnicodeString& out) {
  auto& converter = pinyinConverter();
  std::lock_guard lock(converter.mutex);
  if (!converter.toLatin) {
    out.append(c);
    return;
  }
  auto known = converter.syllables.find(c);
  if (known == converter.syllables.end()) {
    icu::UnicodeString piece(c);
    converter.toLatin->transliterate(piece);
    piece.trim();
    // The first reading only, with ü written v before the marks go.
    const int32_t blank = piece.indexOf(u' ');
    if (blank > 0) piece.truncate(blank);
    for (UChar u : {u'ü', u'ǖ', u'ǘ', u'ǚ', u'ǜ', u'Ü'}) piece.findAndReplace(icu::UnicodeString(u), u"v");
    if (converter.toAscii) converter.toAscii->transliterate(piece);
    known = converter.syllables.emplace(c, piece).first;
  }
  out.append(known->second);
}

}  // namespace

void preparePinyinInBackground() {
  // Only a build without the table needs ICU's rules for the lists.
  if (pinyin_syllables::kEntryCount > 0) return;
  rt::globalQueue(rt::QueuePriority::Background)->async([] { (void)pinyinConverter(); });
}

std::string pinyinOf(std::string_view name) {
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()));
  icu::UnicodeString out;
  bool previousWasHan = false;
  for (int32_t i = 0; i < source.length();) {
    const UChar32 c = source.char32At(i);
    if (pinyinIsHan(c)) {
      if (previousWasHan) out.append(u' ');
      previousWasHan = true;
      if (!tableSpelling(c, out)) appendTransliterated(c, out);
    } else {
      if (previousWasHan) out.append(u' ');
      previousWasHan = false;
      out.append(c);
    }
    i += U16_LENGTH(c);
  }
  std::string result;
  out.toUTF8String(result);
  return result;
}

std::string cachedPinyin(const std::string& name) {
  auto& cache = pinyinCache();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.values.find(name);
    if (it != cache.values.end()) return it->second;
  }
  std::string pinyin = pinyinOf(name);
  std::lock_guard lock(cache.mutex);
  if (cache.values.emplace(name, pinyin).second) {
    cache.order.push_back(name);
    if (cache.order.size() > kPinyinCacheLimit) {
      cache.values.erase(cache.order.front());
      cache.order.pop_front();
    }
  }
  return pinyin;
}

std::string indexLetterOf(const std::string& pinyin) {
  if (pinyin.empty()) return "#";
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(pinyin.front())));
  if (first < 'A' || first > 'Z') return "#";
  return std::string(1, first);
}

}  // namespace relations
