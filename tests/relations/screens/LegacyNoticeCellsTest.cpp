/*
 * Checks the legacy notice screens: the verify cell, the homework cell and the system notice page.
 * The cell tests build a notice with legacyNotice, hand it to a new cell, call loadData and then
 * read the labels and buttons, so the notice has to be set before loadData. Times are made from
 * wall-clock parts in the device zone, which keeps the expected texts the same in every zone.
 */
#include <gtest/gtest.h>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/legacy/SVHomeworkNotificationCell.h"
#include "relations/screens/legacy/SVSystemNotificationShowViewController.h"
#include "relations/screens/legacy/SVVerifyNotificationCell.h"
#include "tests/relations/screens/RelationScreenSupport.h"

namespace {

using LegacyNoticeCellsTest = relation_screens_test::RelationScreenTest;

// Milliseconds since 1970 of a wall time in the device zone.
double legacyMillis(int year, int month, int day, int hour, int minute) {
  rt::DateComponents parts;
  parts.year = year, parts.month = month, parts.day = day, parts.hour = hour, parts.minute = minute;
  return rt::Calendar().dateFromComponents(parts).value_or(rt::Date()).timeIntervalSince1970() * 1000.0;
}

// Builds a notice from user 7 that is unread unless told otherwise. msgTime is a JSON array in
// text form; the cast to a whole number keeps std::to_string from writing decimals into it.
std::shared_ptr<SVNotification> legacyNotice(int type, int isDeal, int isRead = 0) {
  auto notice = std::make_shared<SVNotification>();
  notice->msgType = type;
  notice->isDeal = isDeal;
  notice->isRead = isRead;
  notice->msgTitle = "请加我为好友";
  notice->sendUserInfo = R"([{"userId":7,"userName":"李雷","avatar":""}])";
  notice->msgTime = "[" + std::to_string(static_cast<long long>(legacyMillis(2026, 5, 20, 14, 5))) + "]";
  return notice;
}

TEST_F(LegacyNoticeCellsTest, TheVerifyCellOffersOrReportsTheAnswer) {
  struct Case {
    int type;
    int isDeal;
    bool button;
    const char* title;
    bool enabled;
    double contentWidth;
  };
  // With isDeal 5 the answer is still open and the button can be pressed; 0 shows it as agreed and
  // 1 as refused, both disabled. Type 3 has no visible button, so its content is 245 wide instead
  // of 170, though the hidden button keeps its title and enabled state.
  const Case cases[] = {{4, 5, true, "同意", true, 170},
                        {4, 0, true, "已同意", false, 170},
                        {2, 1, true, "已拒绝", false, 170},
                        {3, 5, false, "同意", true, 245}};
  for (const Case& c : cases) {
    // Joins both numbers into one label for a failure: type 4 with isDeal 5 shows as 45.
    SCOPED_TRACE(c.type * 10 + c.isDeal);
    auto cell = SVVerifyNotificationCell::create("verifyCell");
    cell->setNotification(legacyNotice(c.type, c.isDeal));
    cell->loadData();
    EXPECT_EQ(!cell->agreeButton()->isHidden(), c.button);
    EXPECT_EQ(cell->agreeButton()->currentTitle(), c.title);
    EXPECT_EQ(cell->agreeButton()->isEnabled(), c.enabled);
    EXPECT_EQ(cell->contentLabel()->frame().width(), c.contentWidth);
    EXPECT_EQ(cell->titleLabel()->text(), "李雷");
    EXPECT_EQ(cell->contentLabel()->text(), "请加我为好友");
    EXPECT_EQ(cell->timeLabel()->text(), "2026-05-20 14:05");
    EXPECT_FALSE(cell->isNotReadTag()->isHidden());
  }
  auto cell = SVVerifyNotificationCell::create("verifyCell");
  // For type 14 the title comes from msgTitle and the content from msgDesc, where the cases above
  // show the sender's name and msgTitle. Being read, it also hides the unread mark.
  auto system = legacyNotice(14, 5, 1);
  system->msgDesc = R"([{"msgContent":"系统维护通知","action":0}])";
  cell->setNotification(system);
  cell->setIsLastRow(true);
  cell->loadData();
  EXPECT_EQ(cell->titleLabel()->text(), "请加我为好友");
  EXPECT_EQ(cell->contentLabel()->text(), "系统维护通知");
  EXPECT_TRUE(cell->isNotReadTag()->isHidden());
  // The last row's line spans the full width of 320. In other rows it starts at 70 and is 250
  // wide, so it still ends at 320.
  EXPECT_EQ(cell->separateLineImageView()->frame(), ui::RectMake(0, 63.5, 320, 0.5));

  // Only the identity of the sender is compared, so a plain pointer is enough and is never
  // dereferenced.
  const void* posted = nullptr;
  rt::NotificationCenter::defaultCenter().addObserver(this, "SVVerifyAgreeButtonClick_Notification", nullptr,
                                                      [&](const rt::Notification& note) { posted = note.object.get(); });
  auto answerable = SVVerifyNotificationCell::create("verifyCell");
  answerable->setNotification(legacyNotice(8, 5));
  answerable->loadData();
  EXPECT_EQ(answerable->separateLineImageView()->frame(), ui::RectMake(70, 63.5, 250, 0.5));
  answerable->agreeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // The observer writes to a local variable, so it is removed before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(posted, answerable.get());
}

TEST_F(LegacyNoticeCellsTest, HomeworkTimesAreShortAndTheFinishTimeUsesA24HourClock) {
  struct Case {
    double set;
    double now;
    const char* text;
  };
  // The wording goes by calendar day, not by elapsed hours: 23:10 is less than ten hours before
  // 09:00 yet reads as yesterday. Older days of the same year give month and day, an earlier year
  // gives only the year, and a time on the following day gives just the clock time.
  const Case cases[] = {{legacyMillis(2026, 5, 20, 8, 5), legacyMillis(2026, 5, 20, 12, 0), "今天08:05"},
                        {legacyMillis(2026, 5, 19, 23, 10), legacyMillis(2026, 5, 20, 9, 0), "昨天23:10"},
                        {legacyMillis(2026, 3, 3, 9, 0), legacyMillis(2026, 5, 20, 9, 0), "03-03"},
                        {legacyMillis(2026, 4, 25, 9, 0), legacyMillis(2026, 5, 10, 9, 0), "04-25"},
                        {legacyMillis(2014, 6, 1, 9, 0), legacyMillis(2026, 5, 10, 9, 0), "2014年"},
                        {legacyMillis(2026, 5, 21, 7, 30), legacyMillis(2026, 5, 20, 9, 0), "07:30"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SVHomeworkNotificationCell::getDataStr(rt::Date(c.set / 1000), rt::Date(c.now / 1000)), c.text);
  }
  auto notice = legacyNotice(10, 5);
  notice->msgDesc = R"([{"msgContent":"背诵课文"}])";
  // The array holds two times here, and the finish label shows the second one, 18:30 on the 21st.
  notice->msgTime = "[" + std::to_string(static_cast<long long>(legacyMillis(2026, 5, 20, 8, 5))) + "," +
                    std::to_string(static_cast<long long>(legacyMillis(2026, 5, 21, 18, 30))) + "]";
  auto cell = SVHomeworkNotificationCell::create("homeworkCell");
  cell->setHomeworkNotification(notice);
  cell->loadData();
  EXPECT_EQ(cell->contentLabel()->text(), "背诵课文");
  EXPECT_EQ(cell->finishTimeLabel()->text(), "2026-05-21 18:30");
  EXPECT_EQ(cell->titleLabel()->text(), "李雷");
}

TEST_F(LegacyNoticeCellsTest, TheSystemNoticeGrowsWithItsText) {
  auto shortOne = ui::ViewController::make<SVSystemNotificationShowViewController>();
  shortOne->setMessage("短");
  shortOne->setMessageTiems("2026年05月20日 14:05");
  show(shortOne);
  auto longOne = ui::ViewController::make<SVSystemNotificationShowViewController>();
  longOne->setMessage(std::string(60, 'x') + "。这是一条很长的系统通知，说明学校的假期安排和返校时间，请家长注意查看并按时返校。");
  show(longOne);
  EXPECT_EQ(shortOne->messageLabelTimes()->text(), "2026年05月20日 14:05");
  EXPECT_GT(longOne->messageLabel()->frame().height(), shortOne->messageLabel()->frame().height());
  // The time label sits 10 below the message and the scrollable content ends 20 below the time
  // label, so both move down as the message grows. This holds although no time was set on this
  // screen.
  EXPECT_EQ(longOne->messageLabelTimes()->frame().origin.y, longOne->messageLabel()->frame().maxY() + 10);
  EXPECT_EQ(longOne->backGroundScrollView()->contentSize().height, longOne->messageLabelTimes()->frame().maxY() + 20);
}

}  // namespace
