/*
 * Passes initials on to HTFirstLetter and spells whole texts through ICU. The ICU converter lives
 * in one shared slot with its mutex, so each full spelling takes the lock before it looks at or
 * uses the converter.
 */
#include "foundation/pinyin/NSStringFirstLetter.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "foundation/pinyin/HTFirstLetter.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct AllLettersConverter {
  std::mutex mutex;  // guards the transliterator, which is not thread-safe
  std::unique_ptr<icu::Transliterator> converter;
  AllLettersConverter() {
    UErrorCode status = U_ZERO_ERROR;
    converter.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    // A failed creation leaves the pointer null, which allLetters tests before use.
    if (U_FAILURE(status)) converter.reset();
  }
};

}  // namespace

std::string NSStringFirstLetter::firstLetter(const std::string& text) { return HTFirstLetter::firstLetter(text); }

std::string NSStringFirstLetter::firstLetters(const std::string& text) { return HTFirstLetter::firstLetters(text); }

std::string NSStringFirstLetter::allLetters(const std::string& text) {
  auto& slot = rt::untilExit<AllLettersConverter>();
  std::lock_guard<std::mutex> lock(slot.mutex);
  // Without a converter the text comes back unspelled, so callers cannot tell this from a text
  // that needed no change.
  if (!slot.converter) return text;
  icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
  slot.converter->transliterate(value);
  std::string out;
  value.toUTF8String(out);
  return out;
}
