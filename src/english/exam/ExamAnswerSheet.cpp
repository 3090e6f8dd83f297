#include "english/exam/ExamAnswerSheet.h"

#include <cctype>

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

void ExamAnswerSheet::completeForSubmission(int doWorkId) {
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
  for (char c : path.substr(end - 3, 3)) {
    if (c == '_') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    digits += c;
  }
  return digits.empty() ? -1 : std::stoi(digits);
}
