#pragma once

// The pinyin spelling of names for the A-Z index of relation lists: every
// Chinese character becomes its first reading without tones, readings are
// separated by one blank, ü is written v, and readings are upper case;
// other characters stay as they are. Each character's spelling comes from a
// table made from ICU's transliteration at build time (tools/pinyin), so no
// list waits for ICU's rules to load. `cachedPinyin` keeps up to 65,536 names
// in one process-wide cache. Thread-safe.

#include <string>
#include <string_view>

namespace relations {

std::string pinyinOf(std::string_view name);
// Loads the transliteration rules on a background queue when the build has no
// table, so that the first list sorted after sign-in does not wait for them.
void preparePinyinInBackground();
std::string cachedPinyin(const std::string& name);
// The index letter of a pinyin text: its first character in upper case when
// that lies between 'A' and 'Z', else "#".
std::string indexLetterOf(const std::string& pinyin);

}  // namespace relations
