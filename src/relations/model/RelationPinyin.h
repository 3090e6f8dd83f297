#pragma once

// The pinyin spelling of names for the A-Z index of relation lists: every
// Chinese character becomes its first reading without tones, readings are
// separated by one blank, ü is written v, and readings are upper case;
// other characters stay as they are. `cachedPinyin` keeps up to 65,536 names in
// one process-wide cache. Thread-safe (the transliterator sits behind a mutex).

#include <string>
#include <string_view>

namespace relations {

std::string pinyinOf(std::string_view name);
// Loads the transliteration rules on a background queue, so that the first
// list sorted after sign-in does not wait for them.
void preparePinyinInBackground();
std::string cachedPinyin(const std::string& name);
// The index letter of a pinyin text: its first character in upper case when
// that lies between 'A' and 'Z', else "#".
std::string indexLetterOf(const std::string& pinyin);

}  // namespace relations
