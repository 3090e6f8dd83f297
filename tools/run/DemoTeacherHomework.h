#pragma once

// DemoTeacherHomework: the demo teacher's homework side of the English
// module: books of both kinds on the shelf, more than one page of
// read-along books so that dragging past the end loads more; every book's
// cover is a picture the stand-in serves.

#include <cstdint>
#include <memory>

namespace backend {
class EnglishRoutes;
class HttpBackend;
}  // namespace backend

namespace run {

class DemoTeacherHomework {
 public:
  static void seed(backend::HttpBackend& http, backend::EnglishRoutes& english, std::int64_t teacherId);
};

}  // namespace run
