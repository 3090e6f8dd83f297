/*
 * Turns the teacher's read-along choice into the values to publish. segmentsOfParagraph() cuts a
 * reply paragraph into segments that share its id and title; checkEdit() judges single keystrokes,
 * checkChoice() the whole choice, and encode() builds the result, leaving the paragraph part to
 * getStrCourse(). A mode row names a section, and isWordRow() and paragraphOfSection() map that
 * section to the word list or to a paragraph index. encode() does no checking of its own, so
 * checkChoice() has to pass first.
 */
#include "english/teacher/assign/ReadAlongSelection.h"

#include <algorithm>
#include <cstdlib>

namespace read_along_detail {
namespace {

// Both marks take several bytes in UTF-8, which is why split() moves on by the mark's size and not
// by one.
const std::string kSegmentMark = "※";
const std::string kItemMark = "☆";

// Keeps empty pieces, so n marks give n + 1 pieces: "a||b" cut at "|" gives "a", "" and "b", and
// an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, const std::string& mark) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(mark, start);
    if (at == std::string::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + mark.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string text(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return value.dump();
  return "";
}

// The bounds count characters; with `least` 0 an empty text passes, which checkEdit() uses to let
// deletions through.
bool allDigits(const std::string& value, size_t least, size_t most) {
  if (value.size() < least || value.size() > most) return false;
  return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives 0 for a text that does not start with a number, and the sort in getStrCourse() relies on
// that for ids that are not numeric.
long long numberOf(const std::string& value) { return std::strtoll(value.c_str(), nullptr, 10); }

// The key of a paragraph entry: the id as a decimal number, or the text as
// given when it is not one.
std::string keyOf(const std::string& id) {
  // Eighteen digits always fit a long long, so the conversion cannot overflow; it drops leading
  // zeros, so "007" becomes "7".
  if (!id.empty() && allDigits(id, 1, 18)) return std::to_string(numberOf(id));
  return id;
}

std::string joined(const std::vector<std::string>& parts, const std::string& mark) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += mark;
    out += parts[i];
  }
  return out;
}

}  // namespace
}  // namespace read_along_detail

std::vector<SVKETParagragh> ReadAlongSelection::segmentsOfParagraph(const rt::Json& paragraph) {
  std::vector<SVKETParagragh> segments;
  if (!paragraph.is_object()) return segments;
  const std::string content = read_along_detail::text(paragraph.value("content", rt::Json()));
  std::vector<std::string> audio = read_along_detail::split(read_along_detail::text(paragraph.value("video", rt::Json())), "|");
  // split() gives one empty piece for a missing or empty "video"; without this the segment would
  // hold a nameless audio.
  if (audio.size() == 1 && audio.front().empty()) audio.clear();
  const std::string cId = read_along_detail::text(paragraph.value("cId", rt::Json()));
  const std::string title = read_along_detail::text(paragraph.value("title", rt::Json()));
  const std::vector<std::string> pieces = read_along_detail::split(content, read_along_detail::kSegmentMark);
  // Runs on across the pieces, so each segment takes up where the one before stopped. With content
  // "A|B※C" and video "1|2|3" the first segment takes 1 and 2, the second 3; once the names run
  // out, later segments get none.
  size_t nextName = 0;
  for (const auto& piece : pieces) {
    SVKETParagragh segment;
    segment.cId = cId;
    segment.title = title;
    segment.isSelected = true;
    segment.content.push_back(piece);
    if (pieces.size() == 1) {
      segment.video = audio;
    } else {
      const size_t sentences = read_along_detail::split(piece, "|").size();
      for (size_t i = 0; i < sentences && nextName < audio.size(); ++i) segment.video.push_back(audio[nextName++]);
    }
    segments.push_back(std::move(segment));
  }
  return segments;
}

ReadAlongEditVerdict ReadAlongSelection::checkEdit(const std::string& text, size_t location, size_t length,
                                                   const std::string& inserted, bool score) {
  // A value has at most three digits, so an edit starting behind the third is refused without an
  // alert. A deletion arrives as an empty `inserted` and passes.
  if (location > 2 || !read_along_detail::allDigits(inserted, 0, 3)) return {};
  // substr() throws when its start lies past the end, so this test must come before the result is
  // built.
  if (location > text.size()) return {};
  // The part behind the range starts no later than the end of the text. Text "12" with location 1,
  // length 1 and "00" inserted leaves "100".
  const std::string result = text.substr(0, location) + inserted + text.substr(std::min(text.size(), location + length));
  if (result.empty()) return {true, ""};
  // Catches results that grew too long, such as "34" inserted behind "12"; they are refused
  // without an alert, while a value out of range below brings one.
  if (!read_along_detail::allDigits(result, 1, 3)) return {};
  const long long value = read_along_detail::numberOf(result);
  if (score) {
    if (value < 1 || value > 100) return {false, kScoreRange};
  } else if (value < 1 || value > 5) {
    return {false, kCountRange};
  }
  return {true, ""};
}

bool ReadAlongSelection::isWordRow(const ReadAlongChoice& choice, const ReadAlongModeChoice& row) {
  return choice.wordSection && row.section == 0;
}

int ReadAlongSelection::paragraphOfSection(const ReadAlongChoice& choice, int section) {
  // With a word section, section 1 is paragraph 0, and section 0 gives -1, which getStrCourse()
  // treats as no paragraph.
  return choice.wordSection ? section - 1 : section;
}

std::optional<std::string> ReadAlongSelection::checkChoice(const ReadAlongChoice& choice) {
  if (choice.selectedRows.empty()) return std::string(kNothingChosen);
  for (const auto& row : choice.selectedRows) {
    // Refuses an empty value, which checkEdit() lets stand while typing, and zeros such as "000".
    // The upper limits are not tested again here.
    if (!read_along_detail::allDigits(row.value, 1, 3) || read_along_detail::numberOf(row.value) == 0) return std::string(kBadValue);
    if (isWordRow(choice, row) && choice.words.empty()) return std::string(kNoWords);
  }
  return std::nullopt;
}

// Works in three steps: gathers the selected segments, collects the id of each paragraph that has
// both a mode row and a selected segment, then writes one entry per id in numeric order.
rt::Json ReadAlongSelection::getStrCourse(const ReadAlongChoice& choice) {
  // Points into `choice`, which must stay unchanged until the entries are built.
  std::vector<const SVKETParagragh*> lastSelectParagraghArray;
  for (const auto& paragraph : choice.paragraphs) {
    for (const auto& segment : paragraph) {
      if (segment.isSelected) lastSelectParagraghArray.push_back(&segment);
    }
  }
  auto sectionParagraph = [&](int section) -> const std::vector<SVKETParagragh>* {
    const int index = paragraphOfSection(choice, section);
    if (index < 0 || index >= static_cast<int>(choice.paragraphs.size())) return nullptr;
    return &choice.paragraphs[static_cast<size_t>(index)];
  };
  auto idOfSection = [&](int section) -> std::optional<std::string> {
    const auto* paragraph = sectionParagraph(section);
    // The first segment speaks for the paragraph, as segmentsOfParagraph() gives all its segments
    // the same cId.
    if (!paragraph || paragraph->empty()) return std::nullopt;
    return paragraph->front().cId;
  };

  std::vector<std::string> paragraghSelectedCIdArray;
  for (const auto& row : choice.selectedRows) {
    if (isWordRow(choice, row)) continue;
    auto id = idOfSection(row.section);
    if (!id) continue;
    // A paragraph with a mode row but no selected segment is left out, and one with several mode
    // rows is listed once.
    const bool chosen = std::any_of(lastSelectParagraghArray.begin(), lastSelectParagraghArray.end(),
                                    [&](const SVKETParagragh* segment) { return segment->cId == *id; });
    if (chosen && std::find(paragraghSelectedCIdArray.begin(), paragraghSelectedCIdArray.end(), *id) ==
                      paragraghSelectedCIdArray.end()) {
      paragraghSelectedCIdArray.push_back(*id);
    }
  }
  // Compares as numbers, so "9" comes before "10"; ids of equal value, such as those without
  // digits, keep the order in which their rows were selected.
  std::stable_sort(paragraghSelectedCIdArray.begin(), paragraghSelectedCIdArray.end(),
                   [](const std::string& a, const std::string& b) { return read_along_detail::numberOf(a) < read_along_detail::numberOf(b); });

  rt::Json resultParagraghArray = rt::Json::array();
  for (const auto& id : paragraghSelectedCIdArray) {
    std::string item;
    for (const auto& row : choice.selectedRows) {
      // A section without a paragraph gives no id, which never equals `id`, so its row is skipped.
      if (isWordRow(choice, row) || idOfSection(row.section) != id) continue;
      if (!item.empty()) item += read_along_detail::kSegmentMark;
      item += std::to_string(row.row) + "," + row.value;
    }
    std::vector<std::string> audio;
    std::vector<std::string> texts;
    std::string title;
    int count = 0;
    for (const auto* segment : lastSelectParagraghArray) {
      if (segment->cId != id) continue;
      if (count == 0) title = segment->title;
      ++count;
      audio.insert(audio.end(), segment->video.begin(), segment->video.end());
      texts.push_back(read_along_detail::joined(segment->content, ""));
    }
    // Rows 1 with "3" and 2 with "80", title "T" and the segments "A|B" and "C" with audio a, b
    // and c give "1,3※2,80☆T☆2☆a|b|c☆A|B※C". The count is of selected segments, not of sentences.
    item += read_along_detail::kItemMark + title + read_along_detail::kItemMark + std::to_string(count) + read_along_detail::kItemMark + read_along_detail::joined(audio, "|") + read_along_detail::kItemMark +
            read_along_detail::joined(texts, read_along_detail::kSegmentMark);
    rt::Json entry = rt::Json::object();
    entry[read_along_detail::keyOf(id)] = item;
    resultParagraghArray.push_back(std::move(entry));
  }
  return resultParagraghArray;
}

// Without a word row isWord and wordNum stay "0"; without a paragraph row strCourse stays an empty
// array.
ReadAlongEncoding ReadAlongSelection::encode(const ReadAlongChoice& choice) {
  ReadAlongEncoding encoding;
  bool paragraphChoice = false;
  for (const auto& row : choice.selectedRows) {
    if (!isWordRow(choice, row)) {
      paragraphChoice = true;
      continue;
    }
    encoding.isWord = "1";
    encoding.wordNum = row.value;
    std::vector<std::string> ids;
    for (const auto& word : choice.words) {
      // A word id that occurs twice in the list is sent once, at its first place.
      if (word.isSelected && std::find(ids.begin(), ids.end(), word.wordId) == ids.end()) ids.push_back(word.wordId);
    }
    encoding.strWord = read_along_detail::joined(ids, ",");
  }
  if (paragraphChoice) encoding.strCourse = getStrCourse(choice);
  return encoding;
}
