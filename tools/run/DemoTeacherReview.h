#pragma once

// DemoTeacherReview: the demo teacher's published homework waiting to be
// reviewed: read-along works of two classes (one already marked, one that
// nobody has done yet) with the demo pupil's readings and comments, and
// mock exams with the pupil's scores and spoken answers.

#include <cstdint>
#include <memory>
#include <string>

namespace backend {
class EnglishRoutes;
class HttpBackend;
class TeacherReviewRoutes;
}  // namespace backend

namespace run {

class DemoTeacherReview {
 public:
  // The review routes it installs (the school's homework adds to them).
  static std::shared_ptr<backend::TeacherReviewRoutes> seed(backend::HttpBackend& http,
                                                            std::shared_ptr<backend::EnglishRoutes> english,
                                                            std::int64_t teacherId, const std::string& pupilName);
};

}  // namespace run
