/*
 * Reads the initial at the unit's offset from U+4E00; the range test keeps the index within 0 to
 * 20901.
 */
#include "foundation/pinyin/PinyinInitial.h"

namespace pinyin_table {
extern const char kInitials[];
}  // namespace pinyin_table

char hanziPinyinInitial(char16_t unit) {
  constexpr char16_t kFirst = 0x4E00;
  constexpr char16_t kLast = 0x9FA5;
  if (unit < kFirst || unit > kLast) return '#';
  return pinyin_table::kInitials[unit - kFirst];
}
