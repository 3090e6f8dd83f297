/*
 * Converts the whole text to UTF-16 first, then tests the stop flag after each block call.
 */
#include "foundation/pinyin/NSStringEnumrateCharater.h"

#include "platform/runtime/text/Utf16.h"

void NSStringEnumrateCharater::enumerateCharaterUsingBlock(const std::string& text, const Block& block) {
  const std::u16string units = rt::toUtf16(text);
  bool stop = false;
  for (char16_t unit : units) {
    block(unit, stop);
    if (stop) break;
  }
}
