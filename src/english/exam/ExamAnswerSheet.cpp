/*
 * Builds one JSON record per question, lets taps and uploads fill it by position, and completes
 * the list for posting. The position counts through the groups without a break, so with two
 * questions in the first group the second group starts at 2. Call completeForSubmission before
 * submissionBody, which writes the records just as they stand. Two static helpers read group and
 * question numbers back from recording file names.
 */
#include "english/exam/ExamAnswerSheet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/runtime/values/JsonValue.h"

ExamAnswerSheet ExamAnswerSheet::forGroups(const std::vector<ListeningQuestionGroup>& groups) {
  ExamAnswerSheet sheet;
  for (const auto& group : groups) {
    for (const auto& question : group.questionArray) {
      sheet.records_.push_back({{"summaryId", rt::valueForKey(question, "publishQuesSummaryId")},
                                {"publishQuestionID", rt::valueForKey(question, "id")},
                                {"kind", group.kind}});
    }
  }
  return sheet;
}

std::string ExamAnswerSheet::letterOfRow(int row) {
  switch (row) {
    case 0: return "A";
    case 1: return "B";
    case 2: return "C";
    default: return {};
  }
}

// A later tap overwrites the earlier answer, score and mark. A row past 2 has an empty letter,
// which is stored but cannot count as right, even against an empty answer.
bool ExamAnswerSheet::choose(std::size_t position, int row, const rt::Json& question, int groupTypes) {
  if (groupTypes != 1 || position >= records_.size()) return false;
  rt::Json& record = records_[position];
  const std::string letter = letterOfRow(row);
  const rt::Json& answer = rt::valueForKey(question, "answer");
  const bool right = !letter.empty() && !answer.is_null() && rt::stringValue(answer) == letter;
  record["questionAnswer"] = letter;
  if (right) {
    record["questionScore"] = rt::valueForKey(question, "scores");
    record["isCorrect"] = "ture";
  } else {
    record["questionScore"] = "0";
    record["isCorrect"] = "false";
  }
  return true;
}

bool ExamAnswerSheet::setFileUrl(std::size_t position, const std::string& fileKey) {
  if (position >= records_.size()) return false;
  records_[position]["fileUrl"] = fileKey;
  return true;
}

std::optional<std::pair<int, int>> ExamAnswerSheet::recordingOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const auto bar = name.find('_');
  const auto dot = name.rfind(".mp3");
  // "2_13.mp3" has its bar at 1 and its dot at 4, giving 2 and 13. Both parts must be non-empty
  // here, because the digit test below accepts an empty text and stoi would throw on it.
  if (bar == std::string::npos || dot == std::string::npos || dot + 4 != name.size() || bar == 0 || dot <= bar + 1)
    return std::nullopt;
  const std::string group = name.substr(0, bar);
  const std::string question = name.substr(bar + 1, dot - bar - 1);
  const auto digits = [](const std::string& text) {
    // Four digits at most keep stoi within the range of int.
    return text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  if (!digits(group) || !digits(question)) return std::nullopt;
  return std::make_pair(std::stoi(group), std::stoi(question));
}

void ExamAnswerSheet::completeForSubmission(int doWorkId) {
  // The contains checks keep what taps and uploads already stored; file type and homework are set
  // on every record regardless.
  for (auto& record : records_) {
    if (!record.contains("questionAnswer")) record["questionAnswer"] = "";
    record["fileType"] = 3;
    if (!record.contains("fileUrl")) record["fileUrl"] = "";
    if (!record.contains("questionScore")) record["questionScore"] = 0;
    if (!record.contains("isCorrect")) record["isCorrect"] = "false";
    record["workRecordID"] = doWorkId;
  }
}

std::string ExamAnswerSheet::submissionBody() const { return rt::toJsonText(records_); }

int ExamAnswerSheet::recordingNumber(const std::string& path) {
  const auto end = path.find(".mp3");
  if (end == std::string::npos || end < 3) return -1;
  std::string digits;
  // Looks at just three characters: "2_3" skips the bar and gives 23.
  for (char c : path.substr(end - 3, 3)) {
    if (c == '_') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    digits += c;
  }
  return digits.empty() ? -1 : std::stoi(digits);
}
