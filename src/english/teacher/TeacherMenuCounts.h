#pragma once

// TeacherMenuCounts: the teacher menu's not-marked counts. It asks the API
// host for the read-along works and the mock exams that wait to be marked
// (two GETs, in either order), keeps each accepted count in the module
// session (speakingNotMarkCount, simulationgNotMarkCount) and reports the
// two latest known counts after each accepted reply. A reply whose "ret" is
// not "0" (text or number), a failed request or an unreadable body changes
// nothing and reports nothing. Main queue: reports arrive there.

#include <functional>

class TeacherMenuCounts {
 public:
  static constexpr const char* kReadingPath = "/v2/speeking/get_teacher_work_notmarked_count";
  static constexpr const char* kMockExamPath = "/v2/simulation/get_publishWorkCount";

  using Report = std::function<void(int reading, int mockExam)>;
  // Sends both requests for the module session's teacher.
  static void loadNotMarkedCount(Report report);
};
