#pragma once

// DemoTeacherHomework: the demo teacher's homework side of the English
// module: books of both kinds on the shelf, more than one page of
// read-along books so that dragging past the end loads more.

#include <cstdint>
#include <memory>

namespace backend {
class EnglishRoutes;
}  // namespace backend

namespace run {

class DemoTeacherHomework {
 public:
  static void seed(backend::EnglishRoutes& english, std::int64_t teacherId);
};

}  // namespace run
