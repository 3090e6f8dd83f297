/*
 * Covers the screen that shows a stored verification notice and lets the user agree or refuse. A
 * notice is written to the store, read back and given to the screen, which takes the sender from
 * its JSON and decides from its type and state which buttons to show. When the finish notification
 * is posted, the screen shows the answer that the store holds by then. The last test checks the
 * sex and age line on its own, against a fixed date.
 */
#include "relations/screens/legacy/SVVerifyCommitViewController.h"

#include <gtest/gtest.h>

#include "foundation/store/SVOtherDB.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "tests/relations/screens/RelationScreenSupport.h"

namespace {

class SVVerifyCommitViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  // A stored older notice of `type` from 李雷; its autoID as the store gave it.
  std::shared_ptr<SVNotification> storedNotice(int type, const std::string& message = "请通过") {
    SVNotification row;
    row.msgID = "9" + std::to_string(type);
    row.msgType = type;
    row.msgTitle = message;
    // The sender is kept as JSON text, an array with one object. The numeric userId 7 comes out of
    // the screen as the string "7".
    row.sendUserInfo = R"([{"userId":7,"userName":"李雷","avatar":""}])";
    row.msgTime = "[0]";
    // 5 leaves the notice unanswered, so an answerable type shows both buttons; 0, stamped later
    // in the first test, means agreed.
    row.isDeal = 5;
    auto store = SVOtherDB::shareOtherDB();
    EXPECT_TRUE(store->insertIntoDatabase(row));
    // This returns the newest row, which is the one just inserted, so nothing else may be inserted
    // in between.
    return store->getLastRecordOfDatabase();
  }
  std::shared_ptr<SVVerifyCommitViewController> open(const std::shared_ptr<SVNotification>& notice) {
    auto screen = ui::ViewController::make<SVVerifyCommitViewController>();
    screen->setNotification(notice);
    return show(screen);
  }
};

TEST_F(SVVerifyCommitViewControllerTest, AnAnswerableNoticeShowsBothButtonsUntilTheStoreHoldsTheAnswer) {
  auto notice = storedNotice(4);
  ASSERT_NE(notice, nullptr);
  auto screen = open(notice);
  EXPECT_EQ(screen->nameLabel()->text(), "李雷");
  EXPECT_EQ(screen->messageLabel()->text(), "请通过");
  EXPECT_EQ(screen->userID(), "7");
  EXPECT_FALSE(screen->agreeButton()->isHidden());
  EXPECT_FALSE(screen->refuseButton()->isHidden());
  EXPECT_EQ(screen->agreeButton()->currentTitle(), "同意并加对方入班级");
  EXPECT_EQ(screen->agreeButton()->frame(), ui::RectMake(10, 179, 300, 42));

  // The store has to be stamped before the notification goes out, because the screen takes the
  // answer from the store when it hears of it.
  ASSERT_TRUE(SVOtherDB::shareOtherDB()->stampDatabaseRecordIsDealWith(notice->autoID, 0));
  rt::NotificationCenter::defaultCenter().postNotificationName(SVVerifyRequest::kFinishNotification);
  EXPECT_TRUE(screen->refuseButton()->isHidden());
  EXPECT_FALSE(screen->agreeButton()->isEnabled());
  EXPECT_EQ(screen->agreeButton()->currentTitle(), "已同意");
}

TEST_F(SVVerifyCommitViewControllerTest, APlainNoticeHasNoButtonsAndALongMessagePushesThemDown) {
  // Type 3 only informs, whereas types 2 and 4 can be answered.
  auto plain = open(storedNotice(3));
  EXPECT_TRUE(plain->agreeButton()->isHidden());
  EXPECT_TRUE(plain->refuseButton()->isHidden());
  EXPECT_EQ(plain->nameLabel()->text(), "李雷");

  auto longOne = open(storedNotice(2, std::string(400, 'x')));
  // 179 is where the agree button sits under a short message. The refuse button keeps its distance
  // below it: 42 for the button's height plus a gap of 11.
  EXPECT_GT(longOne->agreeButton()->frame().minY(), 179);
  EXPECT_EQ(longOne->refuseButton()->frame().minY(), longOne->agreeButton()->frame().minY() + 53);
}

TEST_F(SVVerifyCommitViewControllerTest, TheProfileLineGivesSexAndWholeYears) {
  const rt::Calendar calendar;
  rt::DateComponents nowParts{2026, 5, 20, 12, 0, 0, 0};
  // The current date is passed in, so the expected ages do not change with the clock.
  const rt::Date now = *calendar.dateFromComponents(nowParts);
  rt::DateComponents bornParts{2006, 5, 19, 12, 0, 0, 0};
  // Birthdays are held in milliseconds, hence the factor of 1000 on the seconds.
  const double born = calendar.dateFromComponents(bornParts)->timeIntervalSince1970() * 1000;
  // Born on 19 May 2006 and seen on 20 May 2026, the person turned 20 the day before. The second
  // person's birthday is one day ahead, so the age is still 19. Sex is read from a number or a
  // string.
  EXPECT_EQ(SVVerifyCommitViewController::profileText({{"sex", 2}, {"birthday", born}}, now), "其他  20岁");
  rt::DateComponents notYet{2006, 5, 21, 12, 0, 0, 0};
  const double young = calendar.dateFromComponents(notYet)->timeIntervalSince1970() * 1000;
  EXPECT_EQ(SVVerifyCommitViewController::profileText({{"sex", "0"}, {"birthday", young}}, now), "女  19岁");
}

}  // namespace
