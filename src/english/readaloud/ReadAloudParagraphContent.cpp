/*
 * Turns the paragraph reply into the lists the screen shows and supplies the rules for masking,
 * addresses and folders. fromReply cuts the text into paragraphs and then sentences, filling a
 * flat list and a per-paragraph list from the same pieces. For audio, validateVideoFile makes a
 * name into an address and localFileOf makes that address into a file in the folder from
 * videoFilePath.
 */
#include "english/readaloud/ReadAloudParagraphContent.h"

#include <cmath>

#include "english/readaloud/ReadAloudSettings.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/text/Utf16.h"

namespace {

// Empty pieces are kept, so positions stay aligned: "a||b" gives "a", "" and "b". Empty text gives
// one empty piece, not none.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const auto at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + separator.size();
  }
  return parts;
}

std::string withoutLeadingBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first);
}

// A missing key, a value that is not a string and a paragraph that is not an object all read as
// empty text.
std::string textOf(const rt::Json& dict, const char* key) {
  if (!dict.is_object()) return {};
  auto it = dict.find(key);
  return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ReadAloudParagraphContent ReadAloudParagraphContent::fromReply(const rt::Json& paragraph) {
  ReadAloudParagraphContent content;
  const std::string text = textOf(paragraph, "courseCont");
  const std::string files = textOf(paragraph, "courseFile");
  // Tested first because splitting an empty string would leave one empty audio name in the list.
  if (!files.empty()) content.videoArray = split(files, "|");
  if (text.empty()) return content;
  for (const auto& piece : split(text, "※")) {
    auto sentences = split(piece, "|");
    // Only the flat list loses its leading blanks; the paragraph lists keep the pieces as they
    // were split.
    for (const auto& s : sentences) content.sentenceArray.push_back(withoutLeadingBlanks(s));
    SVKESHHGParagragh record;
    record.contentArray = sentences;
    const std::size_t position = content.paragraghArray.size();
    if (position < content.videoArray.size()) record.video = content.videoArray[position];
    content.paragraghArray.push_back(std::move(record));
    content.contentArray.push_back(std::move(sentences));
  }
  return content;
}

std::string ReadAloudParagraphContent::maskedSentence(const std::string& sentence) {
  std::string visible;
  std::string colonSplit = sentence;
  // The full-width colon counts as a colon too.
  for (std::size_t at; (at = colonSplit.find("：")) != std::string::npos;) colonSplit.replace(at, std::string("：").size(), ":");
  const auto byColon = split(colonSplit, ":");
  // A colon takes precedence over words: everything before the first one is the visible label, and
  // later colons are masked with the rest.
  if (byColon.size() >= 2) {
    visible = withoutLeadingBlanks(byColon[0]) + ":";
  } else {
    const auto byWord = split(sentence, " ");
    std::vector<std::string> words;
    for (const auto& w : byWord) {
      if (!w.empty()) words.push_back(w);
    }
    // With fewer than two real words there is nothing to hide behind a first word, so the sentence
    // is shown unmasked.
    if (byWord.size() < 2 || words.size() < 2) return sentence;
    visible = words[0];
  }
  // Lengths are in UTF-16 units, so a Chinese character counts as one and not as its three UTF-8
  // bytes.
  const long length = static_cast<long>(rt::utf16Length(sentence));
  for (long k = 0;; ++k) {
    const long built = static_cast<long>(rt::utf16Length(visible));
    // The limit shrinks by 2 with each piece while k grows by 1, so the mask covers roughly two
    // thirds of the hidden text. "Good morning" has 12 units: "Good" grows to 6, 8 and 10, then k
    // = 3 passes 12 - 10 = 2 and the loop ends with three pieces.
    if (k >= length - built || visible == sentence || built > length) break;
    visible += "__";
  }
  return visible;
}

std::string ReadAloudParagraphContent::validateVideoFile(const std::string& name) {
  if (name.rfind("http", 0) == 0) return name;
  // Uploaded files are used with the name as given; only the plain names below get ".mp3" added.
  if (name.find("UploadFile") != std::string::npos || name.find("uploadfile") != std::string::npos) {
    return ReadAloudSettings::fileBaseURL() + name;
  }
  return ReadAloudSettings::audioBaseURL() + name + ".mp3";
}

std::string ReadAloudParagraphContent::bestScoreText(double maxScore) {
  if (maxScore == 0 || maxScore == -1) return "最高分:无";
  return "最高分:" + std::to_string(WordReadAloudScoring::roundedUp(maxScore));
}

std::filesystem::path ReadAloudParagraphContent::videoFilePath(const std::filesystem::path& base, int userId,
                                                               int homeworkId) {
  return base / "videoFile" / std::to_string(userId) / std::to_string(homeworkId);
}

std::filesystem::path ReadAloudParagraphContent::oralFilePath(const std::filesystem::path& base, int userId,
                                                              int homeworkId, int workId) {
  return base / "oralFile" / std::to_string(userId) / (std::to_string(homeworkId) + "_" + std::to_string(workId));
}

std::filesystem::path ReadAloudParagraphContent::localFileOf(const std::filesystem::path& folder,
                                                             const std::string& url) {
  std::string name = url;
  // The query is cut before the last slash is sought, since it may contain slashes itself:
  // "a/b.mp3?p=x/y" gives "b.mp3", not "y".
  if (const auto query = name.find_first_of("?#"); query != std::string::npos) name.resize(query);
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) {
    // The digest is taken over the whole address, query included, so addresses without a usable
    // last component still get separate files.
    name = rt::md5Hex(url, true);
  }
  return folder / name;
}
