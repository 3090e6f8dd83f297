#pragma once

// Pinyin initials of Chinese characters, for the A-Z index of contact lists.
// The table covers U+4E00 to U+9FA5 (20902 entries) and is generated at build
// time from ICU's Han to Latin transliteration (first reading, tones removed).
// Thread-safe (a constant table).

// The lower-case first letter of the character's Mandarin pinyin for U+4E00 to
// U+9FA5; '#' for every other code unit and for the few characters that have
// no reading.
char hanziPinyinInitial(char16_t unit);
