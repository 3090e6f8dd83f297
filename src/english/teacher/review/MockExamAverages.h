#pragma once

// MockExamAverages: the averages the mock-exam review shows, over the pupils
// who submitted ("status" not 0) only. Each score counts by its whole points
// (8.5 counts 8), as the server's marks do; the average is the whole-point
// sum over the submitted pupils, with one decimal, and 0.0 when nobody
// submitted. Also tells a paper handed in after the deadline. Pure.

#include <string>

#include "platform/runtime/core/Json.h"

struct MockExamAverages {
  int completCount = 0;
  long long sumary1 = 0;  // objective points
  long long sumary2 = 0;  // subjective points

  static MockExamAverages of(const rt::Json& pupils);
  // "客观平均%.1f分"
  std::string objectiveText() const;
  // "主观平均%.1f分"
  std::string subjectiveText() const;
  // Whether the pupil's "createTime" is later than the work's "endTime".
  static bool handedInLate(const rt::Json& pupil, const rt::Json& work);
};
