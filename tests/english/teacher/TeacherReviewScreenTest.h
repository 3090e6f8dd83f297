#pragma once

// The fixture of the teacher review screens' tests: the English screen
// fixture with the teacher's count and review routes on the stand-in, the
// teacher entered, and helpers that make works, open the container's review
// list and let its requests land.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "english/screens/teacher/SVKETCSChayue.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/TeacherReviewRoutes.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace teacher_review_test {

using backend::TeacherReviewRoutes;

constexpr long long kDeadline = 1700000000999LL;

// A read-along work row; `done` pupils of 3 submitted.
inline rt::Json readingWork(int detId, int classId, const std::string& name, int done = 1,
                            int status = 0, long long endTime = kDeadline,
                            long long addTime = 1690000000000LL) {
  return {{"detId", detId},
          {"workId", detId + 1000},
          {"className", "班级" + std::to_string(classId)},
          {"ntype", 1},
          {"stuCount", 3},
          {"endTime", endTime},
          {"addTime", addTime},
          {"completeCount", done},
          {"classId", classId},
          {"workName", name},
          {"status", status}};
}

// A mock exam row.
inline rt::Json mockExamWork(int publishId, int classId, const std::string& chapter, int done = 2,
                             int status = 0) {
  return {{"publishId", publishId},
          {"classId", classId},
          {"className", "班级" + std::to_string(classId)},
          {"bookId", 300},
          {"chapterId", 400},
          {"bookName", "听说模考 A"},
          {"chapterName", chapter},
          {"endTime", kDeadline},
          {"createTime", 1690000000000LL},
          {"completeNumber", done},
          {"publishNumber", 4},
          {"status", status}};
}

class TeacherReviewScreenTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::TeacherRoutes::install(*server, routes);
    review = TeacherReviewRoutes::install(*server, routes);
  }
  // The container shown and its review list picked from the menu, its first page in.
  std::shared_ptr<SVKETCSChayue> openReview() {
    enter(moduleTeacher);
    container = show(ui::ViewController::make<SVKETMainVC>());
    container->selectMenu(1);
    settle();
    return container->chayue();
  }
  // Until the list's and `extra`'s requests have been answered.
  void settle(std::function<bool()> extra = nullptr) {
    auto list = container ? container->chayue() : nullptr;
    EXPECT_TRUE(pumpUntil([&] {
      const bool listIdle =
          !list || (!list->reviewList()->loading() && !list->reviewList()->posting());
      return listIdle && (!extra || extra()) && net::HttpRequest::inFlightCount() == 0;
    }));
    rt::RunLoop::main().drain();
  }
  size_t asked(const char* path) { return server->log().entriesFor(path).size(); }
  std::string lastQuery(const char* path, const char* key) {
    auto calls = server->log().entriesFor(path);
    return calls.empty() ? std::string() : calls.back().queryValue(key).value_or("");
  }
  // The alert shown now ("title/message"), dismissed; empty when none.
  std::string takeAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    auto alert = alerts.back();
    const std::string text = alert->title() + "/" + alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    return text;
  }

  std::shared_ptr<TeacherReviewRoutes> review;
  std::shared_ptr<SVKETMainVC> container;
};

}  // namespace teacher_review_test
