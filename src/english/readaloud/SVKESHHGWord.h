#pragma once

// SVKESHHGWord: one word of a word read-aloud homework, as the words request
// answers it, with its audio and picture addresses resolved; and the
// reading of that answer. Only entries that are dictionaries are words; a
// reply that is not a list of them holds no words.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

struct SVKESHHGWord {
  int wId = 0;
  int bookId = 0;
  int unitId = 0;
  int ord = 0;
  int wordType = 0;
  std::string words;     // the reference text of the evaluation
  std::string syllabel;  // shown in large type
  std::string symbol;
  std::string pretations;
  std::string sentences;
  std::string sentFile;  // kept, not played
  std::string wordFile;  // resolved audio address
  std::string wordPic;   // resolved picture address
  std::string videoData;  // the downloaded reference audio
  std::string videoFile;  // address of the uploaded best recording, or "error"
  int64_t userTime = 0;   // whole seconds spent on the word

  static SVKESHHGWord fromEntry(const rt::Json& entry);
  static std::vector<SVKESHHGWord> wordsFromReply(const rt::Json& reply);
  // Escapes, as UTF-8 percent codes, the characters a picture's address may
  // not carry as they are; ':' and '/' stay.
  static std::string escapedPictureURL(const std::string& url);
  // "[symbol]" under the word; the example sentence, or "无" without one.
  static std::string symbolText(const std::string& symbol);
  static std::string sentenceText(const std::string& sentences);
};
