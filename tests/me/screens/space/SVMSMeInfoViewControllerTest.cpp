#include "me/screens/space/SVMSMeInfoViewController.h"

#include <gtest/gtest.h>

#include "me/screens/space/SVMSMeBlogViewController.h"
#include "me/screens/space/SVMSMesageViewController.h"
#include "me/screens/space/SVMSPhotoListViewController.h"
#include "me/screens/space/SVMeFootView.h"
#include "me/screens/space/SVMeInfoHeaderView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/me/space/SpaceTestSupport.h"

namespace {

class PersonalSpaceTest : public space_test::SpaceTest {
 protected:
  std::shared_ptr<SVMSMeInfoViewController> open(const std::string& userId) {
    auto page = ui::ViewController::make<SVMSMeInfoViewController>();
    page->userID = userId;
    show(page);
    return page;
  }
  bool filled(const std::shared_ptr<SVMSMeInfoViewController>& page) {
    return pumpUntil([&] { return page->deaderView()->countLabel(1)->text() != "-"; });
  }
  static std::vector<std::string> shownButtons(const SVMeFootView& foot) {
    std::vector<std::string> shown;
    for (const auto& button : {foot.sendButton(), foot.joinButton(), foot.deleteButton(), foot.deleteJiaren()}) {
      if (!button->isHidden()) shown.push_back(button->titleForState(ui::ControlStateNormal).value_or(""));
    }
    return shown;
  }
};

TEST_F(PersonalSpaceTest, AStrangersPageShowsFourTabsTheCountsAndOnlyAddAsFriend) {
  addBlogs(other, 2);
  space->addBoardMessage(other, {{"userName", "小明"}, {"content", "你好"}, {"publishTime", 1}});
  // Looked at before the main queue turns: a quick reply would end the wait.
  auto page = ui::ViewController::make<SVMSMeInfoViewController>();
  page->userID = other;
  navigation->pushViewController(page, false);
  ASSERT_TRUE(page->view());
  EXPECT_NE(page->progress(), nullptr) << "nothing cached: the waiting panel shows";
  EXPECT_EQ(page->zoneArray().at(1).at(0).value("VALUE", ""), "-");
  rt::RunLoop::main().drain();
  EXPECT_FALSE(page->ownPage());
  EXPECT_EQ(page->deaderView()->tabCount(), 4);
  ASSERT_TRUE(filled(page));
  EXPECT_EQ(page->title(), "王老师的个人资料");
  EXPECT_EQ(page->deaderView()->countLabel(1)->text(), "2");
  EXPECT_EQ(page->deaderView()->countLabel(2)->text(), "0");
  EXPECT_EQ(page->deaderView()->countLabel(3)->text(), "1");
  EXPECT_EQ(page->deaderView()->countLabel(0)->text(), "-");
  EXPECT_EQ(page->zoneArray().at(0).at(0).value("VALUE", ""), other);
  EXPECT_EQ(shownButtons(*page->footView()), std::vector<std::string>{"加为好友"});
  EXPECT_EQ(page->footView()->joinButton()->frame().origin.y, 0);

  // A message published on the board counts at once, without a request.
  rt::NotificationCenter::defaultCenter().postNotificationName(me::SpaceManager::kRoomCountChanged);
  EXPECT_EQ(page->deaderView()->countLabel(3)->text(), "2");
}

TEST_F(PersonalSpaceTest, TheOwnPageHasTheClassTabAndNoRelationActionsAndAReopeningShowsTheCacheAtOnce) {
  auto page = open(me);
  EXPECT_TRUE(page->ownPage());
  EXPECT_EQ(page->deaderView()->tabCount(), 5);
  EXPECT_TRUE(shownButtons(*page->footView()).empty());
  ASSERT_TRUE(filled(page));
  EXPECT_EQ(page->title(), "个人资料");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  auto again = open(me);
  EXPECT_EQ(again->progress(), nullptr);
  EXPECT_EQ(again->deaderView()->countLabel(1)->text(), "0");
  EXPECT_EQ(again->deaderView()->nameLabel()->text(), pupil.realName);
}

// The tabs open the blog, the albums and the board of the shown user.
TEST_F(PersonalSpaceTest, TheTabsOpenTheUsersBlogAlbumsAndBoard) {
  auto page = open(other);
  ASSERT_TRUE(filled(page));
  page->headerTouched(SVMeInfoHeaderView::kTabTag + 1);
  auto blog = std::dynamic_pointer_cast<SVMSMeBlogViewController>(topScreen());
  ASSERT_NE(blog, nullptr);
  EXPECT_EQ(blog->userID, other);
  navigation->popViewControllerAnimated(false);

  page->headerTouched(SVMeInfoHeaderView::kTabTag + 2);
  auto albums = std::dynamic_pointer_cast<SVMSPhotoListViewController>(topScreen());
  ASSERT_NE(albums, nullptr);
  EXPECT_EQ(albums->userId, other);
  navigation->popViewControllerAnimated(false);

  page->headerTouched(SVMeInfoHeaderView::kTabTag + 3);
  auto board = std::dynamic_pointer_cast<SVMSMesageViewController>(topScreen());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->userId(), other);
}

// A missing birthday shows nothing rather than the first day of 1970.
TEST_F(PersonalSpaceTest, BirthdaysShowAsDatesAndAMissingOneShowsNothing) {
  const struct {
    const char* millis;
    const char* shown;
  } cases[] = {{"", ""}, {"0", ""}, {"1262304000000", "2010.01.01"}, {"1262300400000", "2010.01.01"}};
  const rt::TimeZone saved = rt::TimeZone::defaultTimeZone();
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  for (const auto& c : cases) EXPECT_EQ(SVMeInfoHeaderView::tobirthday(c.millis), c.shown) << c.millis;
  rt::TimeZone::setDefault(saved);
}

}  // namespace
