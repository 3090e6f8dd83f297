#pragma once

// ReadAloudSubmission: the form that submits a paragraph homework's best
// attempt, and how its reply is read. The fields go in a fixed order, all
// values text; "details" is the JSON text of one {"Score", "Stime",
// "Videofile"} object per sentence. A reply is accepted when "ret" is "0"
// (text or number) and "data" is 1; "ret" "0" with other data is refused (the
// work was not stored); anything else, a body that is not a JSON object
// included, failed. Pure functions.

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/core/Json.h"

struct ReadAloudSubmissionInputs {
  int userId = 0;
  std::string userName;
  int homeworkId = 0;
  int workId = 0;
  int type = 1;   // 1 follow-reading, 2 read-through, 3 recitation
  int count = 0;  // readings required, or the pass score in recitation
  std::string endTimeStr;
};

class ReadAloudSubmission {
 public:
  static constexpr const char* kPath = "/v2/speeking/save_student_work_excerpt";

  enum class Outcome { Accepted, Refused, Failed };

  using Fields = std::vector<std::pair<std::string, std::string>>;

  // `bestRecord` is an attempt record (averageScoreNum, scoreArray,
  // timeArray); `serverFileArray` the uploaded names per sentence ("error"
  // for a sentence without a recording).
  static Fields formFields(const ReadAloudSubmissionInputs& inputs, const rt::Json& bestRecord,
                           const std::vector<std::string>& serverFileArray);
  static Outcome outcomeOf(const std::string& body);
};
