#include "me/screens/profile/SVMSMeInfoVC.h"

#include <gtest/gtest.h>

#include "foundation/model/profile/SVModelUserInfo.h"
#include "me/manager/MeManager.h"
#include "me/views/SVMSModifyView.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVMSMeInfoVCTest : public screen_test::ScreenTest {
 protected:
  std::string valueAt(const std::shared_ptr<SVMSMeInfoVC>& editor, int section, int row) {
    auto cell = editor->mainTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section));
    return cell ? cell->detailTextLabel()->text() : "<no cell>";
  }
  bool settle(const std::function<bool()>& done) {
    return rt::RunLoop::main().runUntil(done, std::chrono::seconds(5));
  }
};

TEST(SVMSMeInfoVCTexts, SexBirthdayAndTheirMissingValues) {
  struct SexCase {
    rt::Json value;
    const char* shown;
  };
  for (const auto& c : std::vector<SexCase>{{"1", "男"}, {1, "男"}, {"0", "女"}, {"", "女"}, {"2", "未知"}, {-1, "未知"}}) {
    EXPECT_EQ(SVMSMeInfoVC::sexText(c.value), c.shown) << c.value.dump();
  }
  struct BirthdayCase {
    rt::Json value;
    const char* shown;
  };
  const std::vector<BirthdayCase> birthdays{
      {"1262347200", "2010-01-01"},  // noon UTC, the same day in the device's zone
      {1262347200, "2010-01-01"},
      {nullptr, ""},                 // no birthday shows nothing, not 1970-01-01
      {"", ""},
      {"0", ""},
      {"soon", ""},
  };
  for (const auto& c : birthdays) EXPECT_EQ(SVMSMeInfoVC::birthdayText(c.value), c.shown) << c.value.dump();
}

TEST_F(SVMSMeInfoVCTest, ANameChangedInThePopupReachesTheServerAndComesBackIntoTheRow) {
  auto row = SVUserController::SObject()->returnUserInfo();
  row->shakeAlarm = false;
  row->next_time = 1700000123;
  ASSERT_TRUE(SVUserController::SObject()->insertUserInfo(row));

  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  const std::string before = valueAt(editor, 0, 1);
  EXPECT_EQ(before, rt::stringValue(*row->realName));
  ASSERT_TRUE(editor->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  auto popup = editor->modifyView();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->type(), SVMSModifyView::kTypeName);
  EXPECT_EQ(popup->textField()->text(), before);
  popup->textField()->setText("王大明");
  ASSERT_TRUE(popup->okButton()->tap());

  ASSERT_TRUE(settle([&] { return valueAt(editor, 0, 1) == "王大明"; }));
  EXPECT_EQ(server->log().entriesFor("/v2/user/set_info").size(), 1u);
  auto stored = SVUserController::SObject()->returnUserInfo();
  EXPECT_EQ(rt::stringValue(*stored->realName), "王大明");
  EXPECT_FALSE(stored->shakeAlarm) << "the reminder flags survive the fetched record";
  EXPECT_EQ(stored->next_time, 1700000123);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(editor->progress()) << "the waiting panel went";
}

TEST_F(SVMSMeInfoVCTest, ARefusedChangeSaysSoAndKeepsTheShownValue) {
  server->faults().inject(backend::HttpFault::Status500, "/v2/user/set_info", 1);
  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  ASSERT_TRUE(editor->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 1)));
  auto popup = editor->modifyView();
  ASSERT_TRUE(popup && popup->type() == SVMSModifyView::kTypeSex);
  ASSERT_TRUE(popup->boyBtn()->tap());
  const std::string shown = valueAt(editor, 1, 0);
  ASSERT_TRUE(popup->okButton()->tap());
  ASSERT_TRUE(settle([] { return !ui::AlertView::visibleAlerts().empty(); }));
  auto alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->title(), "温馨提示");
  EXPECT_EQ(alert->message(), "更改用户信息失败，请重新修改");
  EXPECT_EQ(valueAt(editor, 1, 0), shown);
}

}  // namespace
