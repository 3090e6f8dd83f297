/*
 * Checks the teacher's container, which keeps a menu behind one front screen and swaps that screen
 * when a menu row is chosen. Choosing a row can also start requests, so the helpers wait until
 * none is in flight before a test looks at the result. The tests follow the front screen, the
 * sliding aside of a screen to uncover the menu, the badge with the unmarked counts, and the
 * teacher's name, points and picture.
 */
#include "english/screens/teacher/SVKETMainVC.h"

#include <gtest/gtest.h>

#include "english/screens/help/SVKEHelpAndSettingVC.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCSChayue.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkVC.h"
#include "english/screens/teacher/SVKETMenuVC.h"
#include "english/teacher/TeacherMenuCounts.h"
#include "english/teacher/TeacherPicture.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/ui/graphics/Image.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace teacher_container_test {

class SVKETMainVCTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::TeacherRoutes::install(*server, routes);
  }
  // Enters the teacher, builds the container and waits for its first requests, so data for the
  // opening must be given to the routes beforehand.
  std::shared_ptr<SVKETMainVC> openContainer() {
    enter(moduleTeacher);
    auto container = show(ui::ViewController::make<SVKETMainVC>());
    settle();
    return container;
  }
  // Waits for every HTTP request and not just those of one screen. A wait that runs out is
  // recorded as a failure, but the test goes on.
  void settle() { EXPECT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; })); }
  void tapRow(SVKETMainVC& container, int row) {
    ASSERT_TRUE(container.menuVC()->tableView()->tapRow(ui::IndexPath::indexPathForRow(row, 0)));
    // Drained before settling, so that a request started by queued work is already in flight when
    // the count is read; otherwise a count of zero could end the wait too early.
    rt::RunLoop::main().drain();
    settle();
  }
};

TEST_F(SVKETMainVCTest, ThreeRowsBringTheirOwnScreenInFrontEachMadeOnce) {
  auto container = openContainer();
  auto menu = container->menuVC();
  ASSERT_EQ(menu->cellArray(), (std::vector<std::string>{"布置作业", "查阅作业", "帮助和设置"}));
  EXPECT_EQ(container->currentVC(), container->disposeHomeWorkVC()) << "the shelf is in front first";
  EXPECT_EQ(menu->tableView()->indexPathForSelectedRow(), ui::IndexPath::indexPathForRow(0, 0));
  struct Case {
    int row;
    std::shared_ptr<ui::ViewController> screen;
  };
  // The expected screens are taken before any row is tapped and row 1 comes up twice, so a screen
  // made anew on a switch would not match. The path 1, 0, 2, 1 also leaves and returns to a
  // screen.
  const Case cases[] = {{1, container->chayue()}, {0, container->disposeHomeWorkVC()},
                        {2, container->helAndSettingVC()}, {1, container->chayue()}};
  for (const auto& c : cases) {
    tapRow(*container, c.row);
    EXPECT_EQ(container->currentVC(), c.screen) << c.row;
    EXPECT_EQ(c.screen->view()->frame().origin.x, 0) << c.row;
    EXPECT_EQ(c.screen->view()->superview(), container->view()) << c.row;
    EXPECT_TRUE(menu->view()->isUserInteractionEnabled()) << c.row;
    ASSERT_EQ(container->childViewControllers().size(), 1u) << "only the front screen is a child";
    EXPECT_EQ(container->childViewControllers().front(), c.screen);
  }
}

TEST_F(SVKETMainVCTest, AMenuButtonSlidesItsScreenAsideAndASwitchBringsItBackInPlace) {
  auto container = openContainer();
  auto shelf = container->disposeHomeWorkVC();
  shelf->menuButton()->tap();
  // The flag is true while the screen is closed over the menu and false while it stands aside. The
  // grid takes no touches while aside.
  EXPECT_EQ(shelf->view()->frame().origin.x, SVKETMainVC::kAsideX);
  EXPECT_FALSE(shelf->flag());
  EXPECT_FALSE(shelf->collectionView()->isUserInteractionEnabled());
  // Choosing the same row again ends closed, touchable and ready to open.
  tapRow(*container, 0);
  EXPECT_EQ(shelf->view()->frame().origin.x, 0);
  EXPECT_TRUE(shelf->flag());
  EXPECT_TRUE(shelf->collectionView()->isUserInteractionEnabled());

  tapRow(*container, 1);
  auto review = container->chayue();
  review->menuButton()->tap();
  EXPECT_EQ(review->view()->frame().origin.x, SVKETMainVC::kAsideX);
  EXPECT_FALSE(review->mainTable()->isUserInteractionEnabled());
  // The same button also closes the menu: the second tap brings the screen back to 0 and makes the
  // table touchable again.
  review->menuButton()->tap();
  EXPECT_EQ(review->view()->frame().origin.x, 0);
  EXPECT_TRUE(review->mainTable()->isUserInteractionEnabled());
}

TEST_F(SVKETMainVCTest, TheReviewRowBadgeSumsTheLatestCountsOfBothKinds) {
  auto& reading = TeacherMenuCounts::kReadingPath;
  auto& exam = TeacherMenuCounts::kMockExamPath;
  // Set before the container opens, because the badge must already show 3 + 0 after the opening
  // requests.
  routes->setData(reading, moduleTeacher.userId, 3);
  routes->setData(exam, moduleTeacher.userId, 0);
  auto container = openContainer();
  auto badge = container->menuVC()->countView();
  ASSERT_NE(badge->superview(), nullptr) << "the badge sits on the review row";
  EXPECT_FALSE(badge->isHidden());
  EXPECT_EQ(badge->countLabel()->text(), "3");

  // Showing the review list asks again and tells it both counts.
  struct Case {
    int reading, exam;
    bool hidden;
    std::string shown;
  };
  // The middle case brings the sum to zero and must hide the badge; the last shows that it comes
  // back, and that a count of one kind is enough.
  const Case cases[] = {{3, 2, false, "5"}, {0, 0, true, ""}, {0, 7, false, "7"}};
  // Counted after the opening, so its requests are left out and each tap must add exactly one.
  const size_t before = server->log().entriesFor(reading).size();
  size_t asked = 0;
  for (const auto& c : cases) {
    routes->setData(reading, moduleTeacher.userId, c.reading);
    routes->setData(exam, moduleTeacher.userId, c.exam);
    tapRow(*container, 1);
    ++asked;
    EXPECT_EQ(server->log().entriesFor(reading).size(), before + asked);
    EXPECT_EQ(badge->isHidden(), c.hidden) << c.reading << "+" << c.exam;
    // The label's text is not checked when the badge is hidden, as it then has no meaning.
    if (!c.hidden) {
      EXPECT_EQ(badge->countLabel()->text(), c.shown);
    }
    EXPECT_EQ(container->chayue()->readingNotMarked(), c.reading);
    EXPECT_EQ(container->chayue()->mockExamNotMarked(), c.exam);
  }

  // A refused reply changes neither the badge nor the list's counts.
  SVKECSXYY::shareSingleton()->access_token = "not-the-token";
  // If this reply were accepted, the list would hold 9 and the badge would read 9 + 7 = 16. The
  // last good counts, 0 and 7, must stay.
  routes->setData(reading, moduleTeacher.userId, 9);
  tapRow(*container, 1);
  EXPECT_EQ(badge->countLabel()->text(), "7");
  EXPECT_EQ(container->chayue()->readingNotMarked(), 0);
}

TEST_F(SVKETMainVCTest, TheMenuShowsTheTeachersNameAndPoints) {
  enter(moduleTeacher);
  // The points are set between entering and building the container, which openContainer leaves no
  // room for, so this test builds the screen itself.
  SVKECSXYY::shareSingleton()->pointNum = 128;
  auto container = ui::ViewController::make<SVKETMainVC>();
  show(container);
  EXPECT_EQ(container->nameLabel()->text(), "王老师 老师");
  EXPECT_EQ(container->score()->text(), "128");
  // Both lie in the strip the open menu uncovers.
  EXPECT_LE(container->score()->frame().maxX(), SVKETMainVC::kAsideX);
  // The picture replaces the logo once it has come, round.
  waitForRequests(backend::TeacherRoutes::kPicturePath, 1);
  auto picture = container->headImageView()->image();
  ASSERT_NE(picture, nullptr);
  // An image alone proves nothing, since the logo is one too; the name shows that it was replaced.
  EXPECT_NE(picture->name(), "KEtea_logo");
  EXPECT_EQ(picture->size(), ui::Size(100, 100));
  EXPECT_EQ(container->headImageView()->layer().cornerRadius(), 40);
}

}  // namespace teacher_container_test
