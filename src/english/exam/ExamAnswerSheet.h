#pragma once

// ExamAnswerSheet: the answers of one mock exam, one record per question of
// the paper in paper order. Records start with the question's ids and its
// group's kind; a tap on an option of a choice question scores it on the
// device ("ture" and the question's own "scores" when right, "false" and
// "0" when wrong); completeForSubmission fills what was never answered and
// stamps every record with the homework. Positions out of range change
// nothing. Plain data; one thread at a time.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "english/exam/ListeningQuestionGroup.h"

class ExamAnswerSheet {
 public:
  // One record per question of every group, in order; a restored paper gives
  // the same records as the first reading.
  static ExamAnswerSheet forGroups(const std::vector<ListeningQuestionGroup>& groups);

  // The letter of an option row: "A", "B", "C", else empty.
  static std::string letterOfRow(int row);

  // Records the tap on option `row` of `question` as the answer at `position`.
  // Only choice groups (types 1) are scored; returns whether a record changed.
  bool choose(std::size_t position, int row, const rt::Json& question, int groupTypes);

  // The uploaded recording of the answer at `position`: its file key goes as
  // the record's "fileUrl". False for a position out of range.
  bool setFileUrl(std::size_t position, const std::string& fileKey);

  // Fills absent answers, scores and marks, and stamps file type and homework
  // ("fileUrl" "" for an answer whose recording was not uploaded).
  void completeForSubmission(int doWorkId);

  // The JSON text of the whole list, as posted.
  std::string submissionBody() const;

  const rt::Json& records() const { return records_; }
  std::size_t count() const { return records_.size(); }

  // The number a recording is uploaded under: group and question digits in
  // front of the first ".mp3" ("…/2_3.mp3" gives 23); -1 when there are none.
  static int recordingNumber(const std::string& path);
  // The group and question of a recording named "<group>_<question>.mp3";
  // nothing for another name.
  static std::optional<std::pair<int, int>> recordingOf(const std::string& path);

 private:
  rt::Json records_ = rt::Json::array();
};
