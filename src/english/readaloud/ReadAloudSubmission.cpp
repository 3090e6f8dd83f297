/*
 * Builds the submission form from an attempt record and sorts the server's reply into three
 * outcomes. formFields matches scores, times and uploaded names by index, and the score list
 * decides how many detail objects there are. The helpers read absent or mistyped values as 0 or an
 * empty list, so an incomplete record still gives a full form.
 */
#include "english/readaloud/ReadAloudSubmission.h"

#include <cmath>

#include "platform/runtime/values/JsonValue.h"

namespace {

// Text is read up to the first character that is not part of a whole number: "85" gives 85, "7.5"
// gives 7, "abc" gives 0. Other types give 0.
long long wholeOf(const rt::Json& value) {
  if (value.is_number()) return rt::longLongValue(value);
  if (value.is_string()) return std::strtoll(value.get<std::string>().c_str(), nullptr, 10);
  return 0;
}

// Returns a reference, so the fallback is a static array that outlives the call; otherwise the
// result lives only as long as the record.
const rt::Json& arrayOf(const rt::Json& record, const char* key) {
  static const rt::Json empty = rt::Json::array();
  if (!record.is_object()) return empty;
  auto it = record.find(key);
  return it != record.end() && it->is_array() ? *it : empty;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

}  // namespace

ReadAloudSubmission::Fields ReadAloudSubmission::formFields(const ReadAloudSubmissionInputs& inputs,
                                                            const rt::Json& bestRecord,
                                                            const std::vector<std::string>& serverFileArray) {
  const rt::Json& scores = arrayOf(bestRecord, "scoreArray");
  const rt::Json& times = arrayOf(bestRecord, "timeArray");
  long long totalSeconds = 0;
  // Sums the whole time list, including times beyond the last score, which get no detail object
  // below.
  for (const auto& t : times) totalSeconds += wholeOf(t);
  rt::Json details = rt::Json::array();
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // Shorter lists are filled up: with scores [80, 90], times [3] and one name, the second
    // sentence gets "0" milliseconds and the file "error".
    const long long seconds = i < times.size() ? wholeOf(times[i]) : 0;
    details.push_back({{"Score", std::to_string(wholeOf(scores[i]))},
                       {"Stime", std::to_string(seconds * 1000)},
                       {"Videofile", i < serverFileArray.size() ? serverFileArray[i] : std::string("error")}});
  }
  const auto average = bestRecord.is_object() && bestRecord.contains("averageScoreNum")
                           ? wholeOf(bestRecord["averageScoreNum"])
                           : 0;
  // Times are kept in seconds and sent in milliseconds: times 3 and 4 give a "wavtime" of "7000".
  // The main "Videofile" joins only the names given, without filling up.
  return {{"uid", std::to_string(inputs.userId)},
          {"userName", inputs.userName},
          {"detid", std::to_string(inputs.homeworkId)},
          {"workid", std::to_string(inputs.workId)},
          {"flag", std::to_string(inputs.type)},
          {"goodscore", std::to_string(inputs.count)},
          {"endtime", inputs.endTimeStr},
          {"wavtime", std::to_string(totalSeconds * 1000)},
          {"score", std::to_string(average)},
          {"Videofile", joined(serverFileArray, "|")},
          {"details", details.dump()}};
}

ReadAloudSubmission::Outcome ReadAloudSubmission::outcomeOf(const std::string& body) {
  const auto parsed = rt::parseJson(body);
  if (!parsed || !parsed->is_object()) return Outcome::Failed;
  const rt::Json& reply = *parsed;
  auto ret = reply.find("ret");
  if (ret == reply.end()) return Outcome::Failed;
  // Only the exact text "0" or an integer 0 counts; "00", 0.0 and false lead to Failed.
  const bool zero = (ret->is_string() && *ret == "0") || (ret->is_number_integer() && *ret == 0);
  if (!zero) return Outcome::Failed;
  auto data = reply.find("data");
  // Compared as a double, so 1 and 1.0 both count as stored, while the text "1" does not and gives
  // Refused.
  const bool stored = data != reply.end() && data->is_number() && data->get<double>() == 1;
  return stored ? Outcome::Accepted : Outcome::Refused;
}
