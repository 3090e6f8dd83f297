/*
 * Tests the strip of chosen people in a picker, mostly by posting the refresh notification that
 * the strip listens to. Each post toggles one person: someone absent is added if the mode's limit
 * allows it, someone present is removed. The strip answers with a count notification, and a
 * refusal also raises an alert and sets flag(). Alerts and the notification center are shared by
 * the whole process, so tests must dismiss the alerts and remove the observers they leave there.
 */
#include "relations/screens/contacts/SVSelectUserScrollView.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/modal/AlertView.h"

namespace {

class SVSelectUserScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override { strip = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48}); }
  // An alert left open would still be the top one when the next test calls alertText().
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }
  static std::shared_ptr<SVFriendModel> person(long long id) {
    return SVFriendModel::createWithDictionary({{"userId", std::to_string(id)}, {"userName", "p"}});
  }
  // Every call builds a new model, so a second tap with the same id removes the person only
  // because the strip compares user ids, not objects.
  void tap(long long id, rt::Json info) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVSelectUserScrollView::kRefreshNotification,
                                                                 person(id), std::move(info));
  }
  std::string alertText() {
    auto alert = ui::AlertView::topVisibleAlert();
    return alert ? alert->message() : "";
  }
  std::shared_ptr<SVSelectUserScrollView> strip;
};

TEST_F(SVSelectUserScrollViewTest, EachModeRefusesOnlyBeyondItsLimit) {
  struct Case {
    int mode;
    int chosen;
    int members;
    const char* refusal;  // nullptr: accepted
  };
  // `chosen` counts the people before the new one, so 19 in mode 6 still admits the twentieth and
  // 20 refuses. Mode 2 adds the existing members: 1 + 78 passes, 2 + 78 is refused. Modes 0, 3, 4
  // and 7 accept even 100000.
  const Case cases[] = {
      {1, 78, 0, nullptr},         {1, 79, 0, "讨论组人数已达上限!"},
      {2, 1, 78, nullptr},         {2, 2, 78, "讨论组人数已达上限!"},
      {6, 19, 0, nullptr},         {6, 20, 0, "转发人数上限为20人"},
      {8, 9999, 0, nullptr},       {8, 10000, 0, "广播人数已达上限"},
      {3, 100000, 0, nullptr},     {4, 100000, 0, nullptr},
      {7, 100000, 0, nullptr},     {0, 100000, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.chosen));
    const auto refusal = SVSelectUserScrollView::refusalFor(c.mode, c.chosen, c.members);
    EXPECT_EQ(refusal.has_value(), c.refusal != nullptr);
    if (c.refusal && refusal) {
      EXPECT_EQ(*refusal, c.refusal);
    }
  }
}

TEST_F(SVSelectUserScrollViewTest, ARefusalAlertsAndSetsTheFlagUntilTheNextRemoval) {
  int counts = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVSelectUserScrollView::kCountNotification, nullptr,
                                                      [&](const rt::Notification&) { ++counts; });
  // Mode 2 with 78 existing members: two accepted, the third refused.
  tap(1, {{"type", 2}, {"membersCount", 78}});
  tap(2, {{"type", 2}, {"membersCount", 78}});
  EXPECT_FALSE(strip->flag());
  tap(3, {{"type", 2}, {"membersCount", 78}});
  EXPECT_TRUE(strip->flag());
  EXPECT_EQ(alertText(), "讨论组人数已达上限!");
  EXPECT_EQ(strip->count(), 2);
  // The refused tap posts the count as well, although the count stayed at 2.
  EXPECT_EQ(counts, 3);
  // Removal at the limit works and clears the flag.
  tap(1, {{"type", 2}, {"membersCount", 78}});
  EXPECT_FALSE(strip->flag());
  EXPECT_EQ(strip->count(), 1);
  // Without "membersCount" the existing members count as 0.
  for (int id = 10; id < 20; ++id) tap(id, {{"type", 2}});
  EXPECT_EQ(strip->count(), 11);
  // The observer holds a reference to the local `counts`, so it must go before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SVSelectUserScrollViewTest, RemovingClosesTheGapAndKeepsTagsEqualToPositions) {
  for (int id = 1; id <= 4; ++id) tap(id, {{"type", 1}});
  ASSERT_EQ(strip->count(), 4);
  EXPECT_DOUBLE_EQ(strip->contentSize().width, 50 * 4 + 10);
  tap(2, {{"type", 1}});
  ASSERT_EQ(strip->buttonArray().size(), 3u);
  const char* ids[] = {"1", "3", "4"};
  // Buttons stand 50 apart from x = 10. After person 2 leaves, 3 and 4 move to x = 60 and 110 and
  // get tags 1 and 2, so a tag remains a valid index into friends().
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& button = strip->buttonArray()[i];
    EXPECT_EQ(button->tag(), static_cast<long>(i));
    EXPECT_EQ(button->frame(), (ui::Rect{10 + 50.0 * static_cast<double>(i), 4, 40, 40}));
    EXPECT_EQ(strip->friends()->objectAtIndexAs<SVFriendModel>(i)->userId, rt::Json(ids[i]));
  }
  rt::RunLoop::main().drain();
  EXPECT_DOUBLE_EQ(strip->contentSize().width, 50 * 3 + 10);
}

// A post names a person but no strip, so a strip that is still alive changes along with the one on
// screen.
TEST_F(SVSelectUserScrollViewTest, EveryLiveStripHandlesTheSamePost) {
  auto second = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48});
  tap(7, {{"type", 6}});
  EXPECT_EQ(strip->count(), 1);
  EXPECT_EQ(second->count(), 1);
}

}  // namespace
