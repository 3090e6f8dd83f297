#pragma once

// DemoTeacherAssign: what the demo teacher assigns from: every read-along
// book of the shelf with two units (words and paragraphs), every mock-exam
// book with its two paper lists, and the teacher's classes with their groups.

#include <cstdint>
#include <memory>

namespace backend {
class EnglishRoutes;
class HttpBackend;
class TeacherAssignRoutes;
}  // namespace backend

namespace run {

class DemoTeacherAssign {
 public:
  // The routes it installs (the school's homework reads the units' words).
  static std::shared_ptr<backend::TeacherAssignRoutes> seed(backend::HttpBackend& http,
                                                            const std::shared_ptr<backend::EnglishRoutes>& english,
                                                            std::int64_t teacherId);
  // The class group the demo pupil is in (of the class "三年级二班").
  static constexpr long long kPupilGroup = 3021;
};

}  // namespace run
