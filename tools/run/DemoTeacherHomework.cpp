/*
 * Puts two shelves of books, read-along and mock-exam, into the English routes' data for one
 * teacher. Each book's cover is registered with the cover routes first, and the result is stored
 * in its entry.
 */
#include "tools/run/DemoTeacherHomework.h"

#include <string>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/routes/BookCoverRoutes.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace run {

namespace {

// Each book with a cover of its own, drawn and served by the stand-in.
rt::Json books(backend::BookCoverRoutes& covers, const char* const* names, int count, int firstId) {
  rt::Json list = rt::Json::array();
  for (int i = 0; i < count; ++i) {
    const int id = firstId + i;
    // Cycles through four names and raises the number after each round, so index 5 is the second
    // name with " 2". The names array must hold at least four.
    const std::string name = names[i % 4] + std::string(" ") + std::to_string(i / 4 + 1);
    list.push_back({{"bookId", std::to_string(id)},
                    {"bookName", name},
                    {"cover", covers.putCover(std::to_string(id) + ".png", name, i)}});
  }
  return list;
}

}  // namespace

void DemoTeacherHomework::seed(backend::HttpBackend& http, backend::EnglishRoutes& english, std::int64_t teacherId) {
  auto covers = backend::BookCoverRoutes::install(http);
  static const char* const kReading[] = {"三年级上册", "三年级下册", "四年级上册", "四年级下册"};
  static const char* const kMockExam[] = {"听说模考 A", "听说模考 B", "听说模考 C", "听说模考 D"};
  // DemoTeacherAssign repeats these counts and first ids.
  english.setData(backend::TeacherRoutes::kReadingBooksPath, teacherId, books(*covers, kReading, 24, 101));
  english.setData(backend::TeacherRoutes::kMockExamBooksPath, teacherId, books(*covers, kMockExam, 6, 201));
}

}  // namespace run
