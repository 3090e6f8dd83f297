/*
 * Checks the static helpers that put up a one-button alert, a two-button alert and an action
 * sheet, each with a tag, user data and a delegate. The tests find the popup on screen, read back
 * what it carries, tap a button and look at the tag and index pair the recording delegate
 * received. Visible popups are shared between tests, so each test closes what it opened and drains
 * the run loop before it ends.
 */
#include "common/alerts/SVMessage.h"

#include <gtest/gtest.h>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/View.h"
#include "tests/common/alerts/AlertTestSupport.h"

namespace {

using common_test::RecordingAlertDelegate;

// Has no content because the tests compare pointers: getting the same object back is what counts.
class Payload : public rt::Object {};

TEST(SVMessageTest, OneButtonAlertCarriesTagUserDataAndAnswersItsDelegate) {
  auto delegate = std::make_shared<RecordingAlertDelegate>();
  auto payload = std::make_shared<Payload>();

  auto alert = SVMessage::showAlertViewWithTag(42, "温馨提示", payload, "登陆失败,请重新登陆!", delegate);

  ASSERT_EQ(ui::AlertView::topVisibleAlert(), alert);
  EXPECT_EQ(alert->title(), "温馨提示");
  EXPECT_EQ(alert->message(), "登陆失败,请重新登陆!");
  EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->tag(), 42);
  EXPECT_EQ(alert->delegate(), delegate);
  // The cast names the shared pointer type that was passed in; std::any_cast throws on any other
  // type.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Payload>>(alert->userData()), payload);

  ASSERT_TRUE(alert->tapButtonAtIndex(0));
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{42, 0}}));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST(SVMessageTest, AlertsWithoutDelegateStillShowAndClose) {
  auto one = SVMessage::showAlertViewWithTag(1, "t", {}, "m", nullptr);
  auto two = SVMessage::showDeviceSelectWithTag(2, "t", {}, "m", nullptr);
  // The empty braces passed as user data arrive as an std::any without a value.
  EXPECT_FALSE(one->userData().has_value());
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 2u);

  // Index 1 exists on the two-button alert only; the other one is closed through its single button
  // 0.
  EXPECT_TRUE(two->tapButtonAtIndex(1));
  EXPECT_TRUE(one->tapButtonAtIndex(0));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST(SVMessageTest, TwoButtonAlertPutsConfirmFirstOnlyForTag88889) {
  struct Case {
    int tag;
    std::vector<std::string> buttons;
  };
  const std::vector<Case> cases = {
      {88889, {"确定", "取消"}},
      {100, {"取消", "确定"}},
      {210, {"取消", "确定"}},
      {0, {"取消", "确定"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // A new recorder for each case keeps the expected list down to a single click.
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = SVMessage::showDeviceSelectWithTag(c.tag, "提示", rt::Json{{"row", 3}}, "question", delegate);
    EXPECT_EQ(alert->buttonTitles(), c.buttons);
    // The cancel index is 0 whatever the order of the titles, so for tag 88889 it points at 确定.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->message(), "question");
    EXPECT_EQ(alert->tag(), c.tag);
    EXPECT_EQ(std::any_cast<rt::Json>(alert->userData()), (rt::Json{{"row", 3}}));

    ASSERT_TRUE(alert->tapButtonWithTitle("确定"));
    // A delegate has to read the index together with the tag: confirming gives {88889, 0} but
    // {100, 1}.
    const long confirm = c.tag == 88889 ? 0 : 1;
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{c.tag, confirm}}));
  }
  rt::RunLoop::main().drain();
}

TEST(SVMessageTest, ActionSheetIsTitledWithExclamationAndShownInTheView) {
  auto view = ui::View::create({{0, 0}, {320, 480}});
  auto delegate = std::make_shared<RecordingAlertDelegate>();
  auto payload = std::make_shared<Payload>();

  SVMessage::showDeviceWithTagNOLogin(7, "退出登录", payload, view, delegate);

  // The helper's result is not used here, so the sheet is taken from the visible ones. The cast to
  // SVActionSheet gives access to its user data.
  auto sheet = std::dynamic_pointer_cast<SVActionSheet>(ui::ActionSheet::topVisibleSheet());
  ASSERT_NE(sheet, nullptr);
  // The exclamation mark is added by the helper; the caller passed the title without it.
  EXPECT_EQ(sheet->title(), "退出登录!");
  EXPECT_EQ(sheet->tag(), 7);
  EXPECT_EQ(sheet->shownInView(), view);
  // Titles are looked up through the role indexes, so the test does not depend on where the sheet
  // places its buttons.
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "确定");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
  EXPECT_EQ(std::any_cast<std::shared_ptr<Payload>>(sheet->userData()), payload);

  ASSERT_TRUE(sheet->tapButtonWithTitle("确定"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{7, sheet->destructiveButtonIndex()}}));
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
}

}  // namespace
