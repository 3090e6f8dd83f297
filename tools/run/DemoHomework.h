#pragma once

// The demo pupil's English homework: read-aloud work in time and overdue,
// grouped under two assignments with the teacher's text messages, and mock
// exams in time and overdue, some done with a score.

#include <cstdint>

namespace backend {
class EnglishRoutes;
}  // namespace backend

class DemoHomework {
 public:
  static void seed(backend::EnglishRoutes& english, std::int64_t pupil);
};
