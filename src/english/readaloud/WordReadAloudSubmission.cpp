/*
 * Turns the per-word results of a read-aloud homework into form fields in one pass that gathers
 * the scores, the total time and the joined recordings while building the detail rows.
 */
#include "english/readaloud/WordReadAloudSubmission.h"

#include "english/readaloud/WordReadAloudScoring.h"
#include "platform/runtime/core/Json.h"

WordReadAloudSubmission::Fields WordReadAloudSubmission::formFields(
    const WordReadAloudSubmissionInputs& inputs, const std::vector<WordReadAloudResult>& words) {
  std::vector<std::optional<double>> scores;
  int64_t totalSeconds = 0;
  std::string videofile;
  rt::Json details = rt::Json::array();
  for (const auto& word : words) {
    scores.push_back(word.bestScore);
    totalSeconds += word.seconds;
    // The separator goes in only once something is there, so words without a recording leave no
    // gap: "a", "", "b" gives "a|b".
    if (!word.videoFile.empty()) videofile += (videofile.empty() ? "" : "|") + word.videoFile;
    details.push_back(
        {{"Wid", std::to_string(word.wId)},
         {"Record", "6"},
         {"Usetime", std::to_string(word.seconds * 1000)},
         {"Videofile", word.videoFile.empty() ? std::string("error") : word.videoFile}});
  }
  // The cast drops the fraction instead of rounding: a mean of 86.9 is sent as "86".
  const auto allScore = static_cast<long long>(WordReadAloudScoring::meanOf(scores));
  return {{"uid", std::to_string(inputs.userId)},
          {"userName", inputs.userName},
          {"endtime", inputs.endTimeStr},
          {"wordcount", std::to_string(words.size())},
          {"detId", std::to_string(inputs.homeworkId)},
          {"workid", std::to_string(inputs.workId)},
          {"wordnum", std::to_string(inputs.readCount)},
          {"allScore", std::to_string(allScore)},
          {"usertime", std::to_string(totalSeconds * 1000)},
          {"videofile", videofile},
          {"details", details.dump()}};
}
