#pragma once

// DemoTeacherAssign: what the demo teacher assigns from: every read-along
// book of the shelf with two units (words and paragraphs), every mock-exam
// book with its two paper lists, and the teacher's classes with their groups.

#include <cstdint>
#include <memory>

namespace backend {
class EnglishRoutes;
class HttpBackend;
}  // namespace backend

namespace run {

class DemoTeacherAssign {
 public:
  static void seed(backend::HttpBackend& http, const std::shared_ptr<backend::EnglishRoutes>& english,
                   std::int64_t teacherId);
};

}  // namespace run
