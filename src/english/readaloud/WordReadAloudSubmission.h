#pragma once

// WordReadAloudSubmission: the form that submits a word homework: fields in
// a fixed order, all values text; "details" is the JSON text of one {"Wid",
// "Record", "Usetime", "Videofile"} object per word. "allScore" is the
// truncated mean of the words' best scores that count (a word only ever
// recorded plainly, outside the evaluator's dictionary, has no score and
// does not count); times are sent in milliseconds. The reply is read as the
// paragraph's (ReadAloudSubmission::outcomeOf). Pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct WordReadAloudSubmissionInputs {
  int userId = 0;
  std::string userName;
  std::string endTimeStr;
  int homeworkId = 0;
  int workId = 0;
  int readCount = 0;
};

struct WordReadAloudResult {
  int wId = 0;
  std::optional<double> bestScore;  // none when the word could not be evaluated
  int64_t seconds = 0;
  std::string videoFile;  // the uploaded recording's address, "error", or empty
};

class WordReadAloudSubmission {
 public:
  static constexpr const char* kPath = "/v2/speeking/save_work_word";

  using Fields = std::vector<std::pair<std::string, std::string>>;

  static Fields formFields(const WordReadAloudSubmissionInputs& inputs,
                           const std::vector<WordReadAloudResult>& words);
};
