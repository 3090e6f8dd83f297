/*
 * Checks how alerts and action sheets number their buttons and in what order their delegates hear
 * of showing, clicking and dismissing. Logging delegates record the calls, and tests drain the
 * main run loop to let the delayed "did" calls arrive. Visible alerts and sheets are kept in lists
 * shared by the process, so tests dismiss what they show.
 */
#include "platform/ui/modal/AlertView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/ActionSheet.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

class AlertLog : public AlertViewDelegate {
 public:
  Log log;
  // Read at the time of the tap, so a test can change it while the alert is up.
  bool enableFirstOther = true;
  void alertViewClickedButtonAtIndex(AlertView& a, long i) override { note(a, "clicked", i); }
  void willPresentAlertView(AlertView& a) override { note(a, "willPresent"); }
  void didPresentAlertView(AlertView& a) override { note(a, "didPresent"); }
  void alertViewWillDismissWithButtonIndex(AlertView& a, long i) override { note(a, "willDismiss", i); }
  void alertViewDidDismissWithButtonIndex(AlertView& a, long i) override {
    note(a, "didDismiss", i);
    // Still visible here? The alert has left the screen by now.
    log.push_back(AlertView::visibleAlerts().empty() ? "none visible" : "still visible");
  }
  bool alertViewShouldEnableFirstOtherButton(AlertView&) override { return enableFirstOther; }

 private:
  // The default of -2 marks a call without an index, since -1 already stands for a button that
  // doesn't exist.
  void note(AlertView& a, const std::string& what, long index = -2) {
    log.push_back(std::to_string(a.tag()) + " " + what + (index == -2 ? "" : " " + std::to_string(index)));
  }
};

TEST(AlertView, NumbersTheCancelButtonFirst) {
  struct Case {
    const char* name;
    std::string cancel;
    std::vector<std::string> others;
    long cancelIndex, firstOther, count;
  };
  // Cancel takes index 0 when it has a title, and the others follow: "取消", "确定", "重发" become 0, 1,
  // 2. An empty cancel title adds no button, so the others start at 0.
  const std::vector<Case> cases = {
      {"cancel and two others", "取消", {"确定", "重发"}, 0, 1, 3},
      {"cancel only", "确定", {}, 0, -1, 1},
      {"others only", "", {"是", "否"}, -1, 0, 2},
  };
  for (const auto& c : cases) {
    auto alert = AlertView::create("提示", "发送失败!", nullptr, c.cancel, c.others);
    EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex) << c.name;
    EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther) << c.name;
    EXPECT_EQ(alert->numberOfButtons(), c.count) << c.name;
    // With no cancel button the index is -1, which has no title to compare.
    if (c.cancelIndex >= 0) {
      EXPECT_EQ(alert->buttonTitleAtIndex(c.cancelIndex), c.cancel) << c.name;
    }
  }
  auto alert = AlertView::create("", "", nullptr, "取消");
  // The cancel button holds index 0, so the added one gets 1.
  EXPECT_EQ(alert->addButtonWithTitle("好"), 1);
  // An index out of range gives an empty title.
  EXPECT_EQ(alert->buttonTitleAtIndex(5), "");
}

TEST(AlertView, DelegateHearsPresentClickAndDismissInOrder) {
  auto delegate = std::make_shared<AlertLog>();
  auto alert = AlertView::create("提示", "发送失败!", delegate, "取消", {"重发"});
  alert->setTag(101);
  // Watches the alert without owning it, to see when it is released.
  std::weak_ptr<AlertView> weak = alert;
  alert->show();
  // Drops the test's only owning pointer, so from here the alert lives on by being shown.
  alert.reset();
  ASSERT_EQ(AlertView::visibleAlerts().size(), 1u) << "a shown alert keeps itself alive";
  // show() calls willPresent at once; didPresent waits for the run loop.
  EXPECT_EQ(delegate->log, (Log{"101 willPresent"}));
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->log, (Log{"101 willPresent", "101 didPresent"}));

  delegate->log.clear();
  // The two buttons are 0 and 1, so index 2 is refused and adds nothing to the log.
  EXPECT_FALSE(AlertView::topVisibleAlert()->tapButtonAtIndex(2)) << "no such button";
  EXPECT_TRUE(AlertView::topVisibleAlert()->tapButtonWithTitle("重发"));
  EXPECT_EQ(delegate->log, (Log{"101 clicked 1", "101 willDismiss 1"}));
  // The alert leaves the visible list during the tap, before didDismiss, which comes with the next
  // drain.
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->log, (Log{"101 clicked 1", "101 willDismiss 1", "101 didDismiss 1", "none visible"}));
  EXPECT_TRUE(weak.expired()) << "released once dismissed";
}

TEST(AlertView, DismissFromCodeSkipsTheClick) {
  auto delegate = std::make_shared<AlertLog>();
  auto alert = AlertView::create("", "请稍候", delegate, "确定");
  alert->show();
  rt::RunLoop::main().drain();
  delegate->log.clear();
  // Without animation didDismiss arrives inside this call, so no drain is needed before the check.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(delegate->log, (Log{"0 willDismiss 0", "0 didDismiss 0", "none visible"}));
  // The test still owns the alert, but once dismissed it takes no more taps.
  EXPECT_FALSE(alert->tapButtonAtIndex(0)) << "not shown any more";
}

TEST(AlertView, TextInputStylesCarryFields) {
  auto delegate = std::make_shared<AlertLog>();
  auto alert = AlertView::create("登录", "", delegate, "取消", {"确定"});
  // This style gives two fields, the login at 0 and the password at 1; any further index gives
  // null.
  alert->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
  ASSERT_TRUE(alert->textFieldAtIndex(0));
  ASSERT_TRUE(alert->textFieldAtIndex(1));
  EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
  EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
  EXPECT_EQ(alert->textFieldAtIndex(2), nullptr);

  alert->show();
  delegate->enableFirstOther = false;
  // A refused tap leaves the alert on screen, so the same button can be tried again below.
  EXPECT_FALSE(alert->tapButtonAtIndex(1)) << "the delegate keeps the first other button off";
  EXPECT_TRUE(alert->isVisible());
  delegate->enableFirstOther = true;
  EXPECT_TRUE(alert->tapButtonAtIndex(1));
}

class SheetLog : public ActionSheetDelegate {
 public:
  Log log;
  void actionSheetClickedButtonAtIndex(ActionSheet&, long i) override { log.push_back("clicked " + std::to_string(i)); }
  void actionSheetWillDismissWithButtonIndex(ActionSheet&, long i) override {
    log.push_back("willDismiss " + std::to_string(i));
  }
  void actionSheetDidDismissWithButtonIndex(ActionSheet&, long i) override {
    log.push_back("didDismiss " + std::to_string(i));
  }
};

// The order is destructive, others, cancel. In the first case "删除评论" is 0, "复制" and "转发" are 1 and
// 2, and "取消" is 3; a kind left out gets -1 and the rest move up.
TEST(ActionSheet, NumbersDestructiveFirstAndCancelLast) {
  struct Case {
    const char* name;
    std::string cancel, destructive;
    std::vector<std::string> others;
    long cancelIndex, destructiveIndex, firstOther;
  };
  const std::vector<Case> cases = {
      {"all kinds", "取消", "删除评论", {"复制", "转发"}, 3, 0, 1},
      {"destructive and cancel", "取消", "删除评论", {}, 1, 0, -1},
      {"others only", "", "", {"拍照", "从相册选择"}, -1, -1, 0},
  };
  for (const auto& c : cases) {
    auto sheet = ActionSheet::create("", nullptr, c.cancel, c.destructive, c.others);
    EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex) << c.name;
    EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex) << c.name;
    EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther) << c.name;
  }

  auto delegate = std::make_shared<SheetLog>();
  auto host = View::create(RectMake(0, 0, 320, 480));
  auto sheet = ActionSheet::create("", delegate, "", "", {"拍照", "从相册选择"});
  // No cancel title was given, so the last of the two other buttons, index 2 - 1 = 1, is made the
  // cancel button afterwards.
  sheet->setCancelButtonIndex(sheet->numberOfButtons() - 1);
  sheet->showInView(host);
  EXPECT_EQ(ActionSheet::topVisibleSheet(), sheet);
  EXPECT_EQ(sheet->shownInView(), host);
  EXPECT_TRUE(sheet->tapButtonAtIndex(sheet->cancelButtonIndex()));
  rt::RunLoop::main().drain();
  // Tapping the cancel button counts as a click like any other, with didDismiss checked after the
  // drain.
  EXPECT_EQ(delegate->log, (Log{"clicked 1", "willDismiss 1", "didDismiss 1"}));
  EXPECT_TRUE(ActionSheet::visibleSheets().empty());
}

}  // namespace
}  // namespace ui
