/*
 * Sums the two scores in one pass over the pupils and leaves the division to the text methods, so
 * both averages share the same count. A value that is not an array gives all zeros.
 */
#include "english/teacher/review/MockExamAverages.h"

#include <cstdio>

#include "platform/runtime/values/JsonValue.h"

namespace mock_exam_averages_detail {
namespace {

std::string averageText(const char* format, long long sum, int count) {
  // The cast comes before the division to keep the fraction: 17 points over 2 pupils give 8.5, not
  // 8. A count of 0 skips the division.
  const double average = count > 0 ? static_cast<double>(sum) / count : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, format, average);
  return text;
}

}  // namespace
}  // namespace mock_exam_averages_detail

MockExamAverages MockExamAverages::of(const rt::Json& pupils) {
  MockExamAverages sums;
  if (!pupils.is_array()) return sums;
  for (const auto& pupil : pupils) {
    if (rt::longLongValue(rt::valueForKey(pupil, "status")) == 0) continue;
    ++sums.completCount;
    sums.sumary1 += rt::longLongValue(rt::valueForKey(pupil, "objectiveQuesScore"));
    sums.sumary2 += rt::longLongValue(rt::valueForKey(pupil, "subjectiveQuesScore"));
  }
  return sums;
}

std::string MockExamAverages::objectiveText() const {
  return mock_exam_averages_detail::averageText("客观平均%.1f分", sumary1, completCount);
}

std::string MockExamAverages::subjectiveText() const {
  return mock_exam_averages_detail::averageText("主观平均%.1f分", sumary2, completCount);
}

bool MockExamAverages::handedInLate(const rt::Json& pupil, const rt::Json& work) {
  // The comparison is strict, so a paper handed in exactly at the deadline is not late.
  return rt::longLongValue(rt::valueForKey(pupil, "createTime")) >
         rt::longLongValue(rt::valueForKey(work, "endTime"));
}
