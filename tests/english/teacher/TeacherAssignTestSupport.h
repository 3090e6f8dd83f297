#pragma once

// The fixture of the teacher's assigning screens: the English screen fixture
// with the teacher routes and the assigning routes on the stand-in, the
// module teacher signed in to the module, the teacher container shown, and
// a read-along book (501, two units) and a mock-exam book (601) on its shelf.
// A test opens a book from the shelf as the teacher does.

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/MyIndicatorView.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkDetailVC.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkVC.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/TeacherAssignRoutes.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace teacher_assign_test {

using backend::TeacherAssignRoutes;

class TeacherAssignTest : public english_screen_test::EnglishScreenTest {
 protected:
  static constexpr long long kReadAlongBook = 501;
  static constexpr long long kMockExamBook = 601;

  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::TeacherRoutes::install(*server, routes);
    assign = TeacherAssignRoutes::install(*server, routes);
    routes->setData(backend::TeacherRoutes::kReadingBooksPath, moduleTeacher.userId,
                    rt::Json::array({{{"bookId", std::to_string(kReadAlongBook)}, {"bookName", "三年级上册"}, {"cover", ""}}}));
    routes->setData(backend::TeacherRoutes::kMockExamBooksPath, moduleTeacher.userId,
                    rt::Json::array({{{"bookId", kMockExamBook}, {"bookName", "听说模考 A"}, {"cover", ""}}}));
    assign->setUnits(kReadAlongBook, rt::Json::array({{{"unitId", 11}, {"unitName", "Unit 1"}},
                                                       {{"unitId", 12}, {"unitName", "Unit 2"}}}));
    assign->setWords(kReadAlongBook, 11, rt::Json::array({{{"wId", 7}, {"words", "apple"}},
                                                          {{"wId", 9}, {"words", "banana"}},
                                                          {{"wId", 12}, {"words", "cherry"}}}));
    // Paragraph 101: two segments of two and three sentences; 102: one segment.
    assign->setParagraphs(kReadAlongBook, 11,
                          rt::Json::array({{{"cId", 101}, {"title", "Lesson 1"}, {"content", "A.|B.※C.|D.|E."},
                                            {"video", "a1|a2|a3|a4|a5"}},
                                           {{"cId", 102}, {"title", "Lesson 2"}, {"content", "F.|G."},
                                            {"video", "f1|f2|f3"}}}));
    assign->setParagraphs(kReadAlongBook, 12,
                          rt::Json::array({{{"cId", 201}, {"title", "Story"}, {"content", "H.|I."}, {"video", "h1|h2"}}}));
  }

  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    EnglishScreenTest::TearDown();
  }

  // The container shown, its shelf loaded.
  std::shared_ptr<SVKETDisposeHomeWorkVC> openShelf() {
    enter(moduleTeacher);
    container = show(ui::ViewController::make<SVKETMainVC>());
    auto shelf = container->disposeHomeWorkVC();
    EXPECT_TRUE(pumpUntil([&] { return !shelf->shelf()->waiting(); }));
    rt::RunLoop::main().drain();
    return shelf;
  }

  // Taps the read-along book on the shelf and waits for the first unit.
  std::shared_ptr<SVKETDisposeHomeWorkDetailVC> openStep(size_t paragraphRequests = 1) {
    auto shelf = openShelf();
    EXPECT_TRUE(shelf->collectionView()->tapItem(ui::IndexPath::indexPathForItem(0, 0)));
    auto step = std::dynamic_pointer_cast<SVKETDisposeHomeWorkDetailVC>(topScreen());
    if (!step) return nullptr;
    if (paragraphRequests) waitForUnit(*step, paragraphRequests);
    return step;
  }
  // Until the unit's content has reached the step.
  void waitForUnit(SVKETDisposeHomeWorkDetailVC& step, size_t paragraphRequests) {
    waitForRequests(TeacherAssignRoutes::kParagraphsPath, paragraphRequests);
    ASSERT_TRUE(pumpUntil([&] { return !step.myIndicatorView()->isAnimating(); }));
    rt::RunLoop::main().drain();
  }
  // The text of the alert on top, or "".
  static std::string alertText() {
    auto alert = ui::AlertView::topVisibleAlert();
    return alert ? alert->message() : std::string();
  }
  static void closeAlerts() {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<TeacherAssignRoutes> assign;
  std::shared_ptr<SVKETMainVC> container;
};

}  // namespace teacher_assign_test
