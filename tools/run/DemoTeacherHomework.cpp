#include "tools/run/DemoTeacherHomework.h"

#include <string>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace run {

namespace {

rt::Json books(const char* const* names, int count, int firstId) {
  rt::Json list = rt::Json::array();
  for (int i = 0; i < count; ++i) {
    const int id = firstId + i;
    list.push_back({{"bookId", std::to_string(id)},
                    {"bookName", names[i % 4] + std::string(" ") + std::to_string(i / 4 + 1)},
                    {"cover", "https://covers.example/" + std::to_string(id) + ".png"}});
  }
  return list;
}

}  // namespace

void DemoTeacherHomework::seed(backend::EnglishRoutes& english, std::int64_t teacherId) {
  static const char* const kReading[] = {"三年级上册", "三年级下册", "四年级上册", "四年级下册"};
  static const char* const kMockExam[] = {"听说模考 A", "听说模考 B", "听说模考 C", "听说模考 D"};
  english.setData(backend::TeacherRoutes::kReadingBooksPath, teacherId, books(kReading, 24, 101));
  english.setData(backend::TeacherRoutes::kMockExamBooksPath, teacherId, books(kMockExam, 6, 201));
}

}  // namespace run
