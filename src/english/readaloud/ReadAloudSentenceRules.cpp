/*
 * Cleans a sentence by walking its UTF-8 text one character at a time, and turns a reference
 * duration into a recording limit. Both limit rules pass the duration through usable first, so the
 * rounding and the cast to int see only finite, positive values. From 10 s on they share
 * longReading.
 */
#include "english/readaloud/ReadAloudSentenceRules.h"

#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view kRemoved =
    "～！@＃¥％……&＊（）——＋｛｝：”｜《》？，。／；、］［,.-_+()*&^%$#@!?:><~——0123456789";

std::size_t codePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray byte stands alone
}

// Compares whole characters, since the list mixes one-byte and multi-byte marks and a search by
// bytes could match inside a character.
bool removed(std::string_view character) {
  for (std::size_t i = 0; i < kRemoved.size();) {
    const std::size_t length = codePointLength(static_cast<unsigned char>(kRemoved[i]));
    if (kRemoved.substr(i, length) == character) return true;
    i += length;
  }
  return false;
}

std::optional<double> usable(std::optional<double> seconds) {
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return std::nullopt;
  return seconds;
}

// 10 s gives 13.33, so 14; 12 s gives exactly 16.
int longReading(double seconds) { return static_cast<int>(std::ceil(seconds + seconds / 3)); }

}  // namespace

std::string ReadAloudSentenceRules::validateTheText(const std::string& sentence) {
  std::string out;
  out.reserve(sentence.size());
  for (std::size_t i = 0; i < sentence.size();) {
    std::size_t length = codePointLength(static_cast<unsigned char>(sentence[i]));
    // A sequence cut off at the end of the text is shortened to the bytes left, which keeps the
    // view inside the string.
    if (i + length > sentence.size()) length = sentence.size() - i;
    const std::string_view character(sentence.data() + i, length);
    if (removed(character)) {
      // One blank per character, not per byte: a three-byte full-width comma shrinks to one blank,
      // so the output never outgrows the reserved size.
      out += ' ';
    } else {
      out.append(character);
    }
    i += length;
  }
  return out;
}

int ReadAloudSentenceRules::followRecordingSeconds(std::optional<double> referenceSeconds) {
  const auto d = usable(referenceSeconds);
  if (!d) return kSecondsWithoutAudio;
  // 4 s gives 1.5 * 4 + 1 = 7.
  return *d >= 10 ? longReading(*d) : static_cast<int>(std::ceil(1.5 * *d + 1));
}

int ReadAloudSentenceRules::recordRecordingSeconds(std::optional<double> referenceSeconds) {
  const auto d = usable(referenceSeconds);
  if (!d) return kSecondsWithoutAudio;
  if (*d >= 10) return longReading(*d);
  const int seconds = static_cast<int>(std::ceil(1.5 * *d));
  // 0.5 s gives 0.75, rounded up to 1, then raised to 2; 3 s gives 4.5, so 5.
  return seconds < 2 ? 2 : seconds;
}
