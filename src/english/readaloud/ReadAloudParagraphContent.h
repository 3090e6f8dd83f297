#pragma once

// ReadAloudParagraphContent: the text of a paragraph homework as the
// paragraph screen shows it, read from the paragraph reply ("courseCont":
// paragraphs split at "※", sentences at "|"; "courseFile": one reference
// audio name per sentence, split at "|"), and the rules the screen applies
// to it: masking a sentence for recitation, a reference-audio name's URL,
// the best-score text and the screen's folders on the device. A plain value;
// the rules are pure functions.

#include <filesystem>
#include <string>
#include <vector>

#include "english/readaloud/SVKESHHGParagragh.h"
#include "platform/runtime/core/Json.h"

struct ReadAloudParagraphContent {
  // Every sentence in reading order, leading blanks removed.
  std::vector<std::string> sentenceArray;
  // Per paragraph, its sentences as split (blanks kept).
  std::vector<std::vector<std::string>> contentArray;
  // Reference-audio names, one per sentence.
  std::vector<std::string> videoArray;
  std::vector<SVKESHHGParagragh> paragraghArray;

  static ReadAloudParagraphContent fromReply(const rt::Json& paragraph);

  // Recitation: the speaker label ("A:") or first word, then "__" pieces
  // until the text is about the sentence's length; one word stays whole.
  static std::string maskedSentence(const std::string& sentence);
  // "http..." as it is; a name with "UploadFile"/"uploadfile" on the file
  // host; any other name as "<audio host><name>.mp3".
  static std::string validateVideoFile(const std::string& name);
  // "最高分:无" for 0 or -1 (no score yet), else the score rounded up.
  static std::string bestScoreText(double maxScore);

  // <base>/videoFile/<userId>/<homeworkId>: reference audio, kept.
  static std::filesystem::path videoFilePath(const std::filesystem::path& base, int userId, int homeworkId);
  // <base>/oralFile/<userId>/<homeworkId>_<workId>: the recordings. The ids
  // are kept apart so that 1 and 23 never share a folder with 12 and 3.
  static std::filesystem::path oralFilePath(const std::filesystem::path& base, int userId, int homeworkId,
                                            int workId);
  // The local file of a reference-audio URL in its folder: the URL's last
  // "/" component; a component that could leave the folder ("", ".", "..")
  // is named by the URL's MD5 instead.
  static std::filesystem::path localFileOf(const std::filesystem::path& folder, const std::string& url);
};
