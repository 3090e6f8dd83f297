/*
 * Opens one ICU collator for the object's lifetime and orders pairs of UTF-8 strings with it;
 * without a collator, or when a comparison fails, byte order decides instead.
 */
#include "platform/runtime/text/Collator.h"

#include <unicode/locid.h>
#include <unicode/ucol.h>

namespace rt {

Collator::Collator(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = locale.empty() ? icu::Locale::getDefault().getName() : locale;
  collator_ = ucol_open(name.c_str(), &status);
  if (U_FAILURE(status) && collator_) {
    ucol_close(collator_);
    collator_ = nullptr;
  }
}

Collator::~Collator() {
  if (collator_) ucol_close(collator_);
}

bool Collator::less(const std::string& a, const std::string& b) const {
  if (!collator_) return a < b;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                   static_cast<int32_t>(b.size()), &status);
  // Texts that collate as equal give false both ways, even when their bytes differ.
  return U_SUCCESS(status) ? result == UCOL_LESS : a < b;
}

}  // namespace rt
