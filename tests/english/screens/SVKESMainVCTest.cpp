/*
 * Checks the pupil's container, which holds a menu and one content screen in front of it. Opening
 * the container makes the menu ask the server for two work counts and the practice time, and the
 * answers fill its badges and labels. A notification or a direct call repeats those requests, and
 * a failed one shows a warning but leaves the badges alone. Menu rows swap the front screen, and
 * that screen's own menu button slides it aside and back. Server data must be set before the
 * container opens, since the first requests go out then.
 */
#include "english/screens/student/SVKESMainVC.h"

#include "english/manager/EnglishManager.h"
#include "english/screens/help/SVKEHelpAndSettingVC.h"
#include "english/screens/lists/SVKESCSListeningVC.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/student/SVKESMenuVC.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

constexpr const char* kReadingCount = "/v2/speeking/get_count_studentwork_by_uid";
constexpr const char* kListeningCount = "/v2/simulation/get_count_work";
constexpr const char* kPracticeTime = "/v2/common/get_usertimerank";

class SVKESMainVCTest : public EnglishScreenTest {
 protected:
  std::shared_ptr<SVKESMainVC> openContainer() {
    // The practice time is waited for relative to what is already logged, but the two counts only
    // up to 1. In a test that opened a second container, those two waits would be met by the first
    // one's requests.
    const std::size_t asked = server->log().entriesFor(kPracticeTime).size();
    auto container = show(ui::ViewController::make<SVKESMainVC>());
    waitForRequests(kPracticeTime, asked + 1);
    waitForRequests(kReadingCount, 1);
    waitForRequests(kListeningCount, 1);
    return container;
  }
};

TEST_F(SVKESMainVCTest, TheMenuShowsThePupilTheCountsAndThePracticeTime) {
  routes->setData(kReadingCount, modulePupil.userId, 3);
  routes->setData(kListeningCount, modulePupil.userId, 0);
  // Milliseconds: 3723000 is 3723 seconds, or 3600 + 120 + 3, shown as 1 hour, 2 minutes and 3
  // seconds.
  routes->setData(kPracticeTime, modulePupil.userId, {{"workTime", 3723000}});
  auto container = openContainer();
  auto menu = container->menuVC();
  EXPECT_EQ(menu->username()->text(), "韩梅梅 学生");
  EXPECT_EQ(menu->praticeTime()->text(), "1时2分3秒");
  EXPECT_FALSE(menu->countViewForReading()->isHidden());
  EXPECT_EQ(menu->countViewForReading()->countLabel()->text(), "3");
  EXPECT_TRUE(menu->countViewForListening()->isHidden()) << "a count of 0 hides its badge";
  EXPECT_EQ(container->currentVC(), container->readingVC());
  // The menu starts with row 0 selected, matching the reading screen in front.
  EXPECT_EQ(menu->tableView()->indexPathForSelectedRow(), ui::IndexPath::indexPathForRow(0, 0));

  // Handed-in work asks again: a wide count widens the badge, and it stays wide.
  routes->setData(kReadingCount, modulePupil.userId, 123456);
  // 90061 seconds is 86400 + 3600 + 60 + 1. A day part appears once the time reaches a full day;
  // the shorter time above showed none.
  routes->setData(kPracticeTime, modulePupil.userId, {{"workTime", 90061000}});
  rt::NotificationCenter::defaultCenter().postNotificationName("refreshCountView");
  // The log counts from the start of the test, so the second round is complete at 2.
  waitForRequests(kPracticeTime, 2);
  waitForRequests(kReadingCount, 2);
  EXPECT_EQ(menu->praticeTime()->text(), "1天1时1分1秒");
  const double wide = menu->countViewForReading()->frame().size.width;
  EXPECT_GT(wide, 30);
  EXPECT_EQ(menu->countViewForReading()->countLabel()->frame().size.width, wide);
  // The badge grows for a wide number but does not shrink for a narrow one: the text becomes 5
  // while the width stays as it was for 123456.
  menu->countViewForReading()->updateTheMessageCount(5);
  EXPECT_EQ(menu->countViewForReading()->frame().size.width, wide);
  EXPECT_EQ(menu->countViewForReading()->countLabel()->text(), "5");
}

TEST_F(SVKESMainVCTest, AFailedCountShowsTheWarningForThreeSecondsAndKeepsTheBadges) {
  routes->setData(kReadingCount, modulePupil.userId, 2);
  auto container = openContainer();
  auto menu = container->menuVC();
  ASSERT_EQ(menu->countViewForReading()->countLabel()->text(), "2");
  // The warning is built when first needed, so before any failure there is no view at all, not a
  // hidden one.
  EXPECT_EQ(menu->warningView(), nullptr);

  server->faults().inject(backend::HttpFault::ResetConnection, kReadingCount);
  menu->refreshCountView();
  // Only the reading count is made to fail. The practice time has its own path, so its second
  // request marks the new round.
  waitForRequests(kPracticeTime, 2);
  ASSERT_NE(menu->warningView(), nullptr);
  EXPECT_FALSE(menu->warningView()->isHidden());
  EXPECT_EQ(menu->warningLabel()->text(), "网络不给力，请求未完成数目失败");
  EXPECT_EQ(menu->countViewForReading()->countLabel()->text(), "2");
  // The warning must still be there at 2900 ms and gone at 3000. It is hidden rather than removed,
  // so the pointer stays valid for the last check.
  advance(std::chrono::milliseconds(2900));
  EXPECT_FALSE(menu->warningView()->isHidden());
  advance(std::chrono::milliseconds(100));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(menu->warningView()->isHidden());
}

TEST_F(SVKESMainVCTest, MenuRowsBringTheirScreensInFrontAndContentScreensSlideAside) {
  auto container = openContainer();
  auto menu = container->menuVC();
  struct Case {
    int row;
    std::shared_ptr<ui::ViewController> screen;
  };
  // Reading is in front at the start, so the rows go to help, listening and reading, and then to
  // reading once more. Choosing the screen already in front must not add it twice or remove it.
  const Case cases[] = {{2, container->helAndSettingVC()}, {1, container->listeningVC()}, {0, container->readingVC()},
                        {0, container->readingVC()}};
  for (const auto& c : cases) {
    ASSERT_TRUE(menu->tableView()->tapRow(ui::IndexPath::indexPathForRow(c.row, 0)));
    rt::RunLoop::main().drain();
    EXPECT_EQ(container->currentVC(), c.screen) << c.row;
    EXPECT_EQ(c.screen->view()->frame().origin.x, 0) << c.row;
    EXPECT_EQ(c.screen->view()->superview(), container->view()) << c.row;
    EXPECT_TRUE(menu->view()->isUserInteractionEnabled()) << c.row;
    int children = 0;
    // Size 1 shows that the previous screen was taken out, and the count shows that the one left
    // is the chosen screen.
    for (const auto& child : container->childViewControllers()) children += child == c.screen ? 1 : 0;
    EXPECT_EQ(container->childViewControllers().size(), 1u) << "only the front screen is a child";
    EXPECT_EQ(children, 1);
  }

  // The help screen's menu button slides it aside over the menu and back.
  menu->tableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0));
  rt::RunLoop::main().drain();
  auto help = container->helAndSettingVC();
  // A true flag means the screen is in place and the next press will open the menu; false means it
  // stands aside. The table takes no touches while aside, so a tap there cannot open a row.
  ASSERT_TRUE(help->flag());
  help->menuButton()->tap();
  EXPECT_EQ(help->view()->frame().origin.x, SVKESMainVC::kAsideX);
  EXPECT_FALSE(help->flag());
  EXPECT_FALSE(help->tableView()->isUserInteractionEnabled());
  help->menuButton()->tap();
  EXPECT_EQ(help->view()->frame().origin.x, 0);
  EXPECT_TRUE(help->flag());
  EXPECT_TRUE(help->tableView()->isUserInteractionEnabled());
}

}  // namespace
