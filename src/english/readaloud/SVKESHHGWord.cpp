/*
 * Turns the words reply into plain values and prepares a word's texts and picture address for
 * display. wordsFromReply filters the list and leaves each object to fromEntry. The downloaded
 * audio, uploaded address and time spent are not read from the reply and start at their defaults.
 */
#include "english/readaloud/SVKESHHGWord.h"

#include <cstdio>
#include <string_view>

#include "english/readaloud/ReadAloudParagraphContent.h"
#include "platform/runtime/values/JsonValue.h"

SVKESHHGWord SVKESHHGWord::fromEntry(const rt::Json& entry) {
  auto text = [&](const char* key) { return rt::stringValue(rt::valueForKey(entry, key)); };
  auto number = [&](const char* key) { return rt::intValue(rt::valueForKey(entry, key)); };
  SVKESHHGWord word;
  word.wId = number("wId");
  word.bookId = number("bookId");
  word.unitId = number("unitId");
  word.ord = number("ord");
  word.wordType = number("wordType");
  word.words = text("words");
  // The reply's key is "syllable", unlike the field's spelling; changing the key would leave the
  // field unfilled.
  word.syllabel = text("syllable");
  word.symbol = text("symbol");
  word.pretations = text("pretations");
  word.sentences = text("sentences");
  word.sentFile = text("sentFile");
  // Only the word's audio and picture pass through validateVideoFile; sentFile stays as received.
  word.wordFile = ReadAloudParagraphContent::validateVideoFile(text("wordFile"));
  word.wordPic = ReadAloudParagraphContent::validateVideoFile(text("wordPic"));
  return word;
}

std::vector<SVKESHHGWord> SVKESHHGWord::wordsFromReply(const rt::Json& reply) {
  std::vector<SVKESHHGWord> words;
  if (!reply.is_array()) return words;
  for (const auto& entry : reply) {
    // Skipped entries leave no gap, so a word's index can differ from its index in the reply.
    if (entry.is_object()) words.push_back(fromEntry(entry));
  }
  return words;
}

std::string SVKESHHGWord::escapedPictureURL(const std::string& url) {
  // '%' is in the set, so escaping twice changes the address: "%20" becomes "%2520". Bytes outside
  // ASCII are not in it and pass unchanged.
  static constexpr std::string_view kEscaped = "?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";
  std::string out;
  out.reserve(url.size());
  // Unsigned, so the format below gets a value from 0 to 255; a space becomes "%20".
  for (unsigned char c : url) {
    if (kEscaped.find(static_cast<char>(c)) == std::string_view::npos) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Exactly "%XX" and the terminating zero.
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", c);
    out += code;
  }
  return out;
}

std::string SVKESHHGWord::symbolText(const std::string& symbol) { return "[" + symbol + "]"; }

std::string SVKESHHGWord::sentenceText(const std::string& sentences) { return sentences.empty() ? "无" : sentences; }
