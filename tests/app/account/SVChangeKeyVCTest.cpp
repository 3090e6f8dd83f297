/*
 * Walks through the password change: the table's single row opens a dialog for the current
 * password, and a verified one replaces it with a dialog for the new password. Once the server
 * accepts the change, answering the success alert posts the logout notification. The steps depend
 * on each other, since the second dialog and the change request both carry the password verified
 * in the first. Other tests cover failures at either step, the absence of swipe-to-delete and the
 * dialog's place above the keyboard.
 */
#include "app/account/SVChangeKeyVC.h"

#include "app/events/SVNotifacationCerter.h"
#include "me/views/SVMSModifyView.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "tests/app/account/AccountScreenTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

class SVChangeKeyVCTest : public account_test::AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    signInSeededUser();
    screen = show(ui::ViewController::make<SVChangeKeyVC>());
  }
  // Opens the current-password dialog from the table's row.
  std::shared_ptr<SVMSModifyView> openDialog() {
    EXPECT_TRUE(screen->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
    return screen->modifyView();
  }
  // Types into the dialog's fields and commits; with `expectRequest` waits
  // for the answer (an alert or the next dialog).
  void commit(const std::shared_ptr<SVMSModifyView>& dialog, const std::vector<std::string>& entries,
              bool expectRequest = true) {
    std::vector<std::shared_ptr<ui::TextField>> fields;
    // The current-password dialog has one field, the new-password dialog two. In the latter both
    // fields take the new password, first and repeated, despite the name oldPwdText; the old one
    // travels in the dialog's oldPassword.
    if (dialog->type() == SVMSModifyView::kTypePassword) fields = {dialog->textField()};
    else fields = {dialog->oldPwdText(), dialog->newPwdText()};
    for (std::size_t i = 0; i < entries.size(); ++i) ASSERT_TRUE(fields[i]->typeText(entries[i]));
    // Counts the requests before the tap, so the wait below is for one more, whatever earlier
    // steps have logged.
    const std::size_t requests = server->log().size();
    ASSERT_TRUE(dialog->okButton()->tap());
    // An entry the dialog refuses by itself sends nothing, so there is no wait panel to check and
    // no answer to wait for.
    if (!expectRequest) return;
    ASSERT_NE(screen->progress(), nullptr);
    EXPECT_EQ(screen->progress()->labelText(), "加载中...");
    ASSERT_TRUE(waitForRequests(requests + 1));
    // A request counts as logged before its answer has been handled. A failure or a finished
    // change shows an alert, while a verified password only swaps the dialog, so either one ends
    // the wait.
    ASSERT_TRUE(pumpUntil([&] { return alertCount() > 0 || screen->modifyView() != dialog; }));
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<SVChangeKeyVC> screen;
};

TEST_F(SVChangeKeyVCTest, VerifiesTheCurrentPasswordThenSetsTheNewOneAndLogsOut) {
  EXPECT_EQ(screen->mainTableView()->numberOfRowsInSection(0), 1);
  auto cell = screen->mainTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "修改密码");

  auto dialog = openDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->tag(), SVChangeKeyVC::kPasswordDialogTag);
  EXPECT_EQ(dialog->type(), SVMSModifyView::kTypePassword);
  commit(dialog, {"secret1"});
  auto verify = server->log().entriesFor("/v2/user/verify_pwd");
  ASSERT_EQ(verify.size(), 1u);
  EXPECT_EQ(verify[0].formValue("pwd"), "secret1");
  EXPECT_EQ(screen->progress(), nullptr);
  EXPECT_EQ(alertCount(), 0u);

  auto second = screen->modifyView();
  ASSERT_NE(second, dialog);
  EXPECT_EQ(second->tag(), SVChangeKeyVC::kNewPasswordDialogTag);
  EXPECT_EQ(second->oldPassword(), "secret1");
  EXPECT_EQ(screen->oldPassword(), "secret1");

  // The verified password cannot be the new one; the dialog says so itself.
  commit(second, {"secret1", "secret1"}, false);
  EXPECT_EQ(topAlert().message, "新密码与旧密码不能相同，请重新输入");
  answerAlert();
  EXPECT_EQ(server->log().entriesFor("/v2/user/set_pwd").size(), 0u);
  // The same dialog stays open after its refusal, so the rejected entries are removed before new
  // ones are typed.
  second->oldPwdText()->setText("");
  second->newPwdText()->setText("");

  commit(second, {"newpass1", "newpass1"});
  auto change = server->log().entriesFor("/v2/user/set_pwd");
  ASSERT_EQ(change.size(), 1u);
  // Compares the whole form, so an extra field, such as the repeated password, would fail the
  // test.
  EXPECT_EQ(change[0].form, (backend::HttpFields{{"oldPwd", "secret1"}, {"newPwd", "newpass1"}}));
  EXPECT_EQ(server->data().user(user.userId)->password, "newpass1");
  EXPECT_EQ(topAlert().message, "修改密码成功,请重新登录");
  EXPECT_EQ(topAlert().title, "温馨提示");
  EXPECT_EQ(topAlert().tag, SVChangeKeyVC::kSuccessAlertTag);

  // Starts counting before the alert is answered, because the logout is posted by that answer and
  // a later observer would miss it.
  shell_test::NotificationCounter logouts(SVNotifacationCerter::kUserLogout);
  answerAlert();
  EXPECT_EQ(logouts.count(), 1u);
}

// The one row opens the password dialog and deletes nothing: no swipe offers to.
TEST_F(SVChangeKeyVCTest, TheRowOffersNoSwipeToDelete) {
  auto table = screen->mainTableView();
  const auto path = ui::IndexPath::indexPathForRow(0, 0);
  // Asks the table first and then tries the gesture as well. Neither may leave a delete button,
  // start editing or remove the row.
  EXPECT_FALSE(table->canSwipeToDelete(path));
  EXPECT_FALSE(table->simulateSwipeToDelete(path));
  EXPECT_FALSE(table->deleteConfirmationIndexPath().has_value());
  EXPECT_FALSE(table->isEditing());
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

TEST_F(SVChangeKeyVCTest, FailedRequestsSayWhichStepFailedAndOpenNothingFurther) {
  auto dialog = openDialog();
  commit(dialog, {"wrong-password"});
  EXPECT_EQ(topAlert().message, "旧密码错误");
  EXPECT_EQ(topAlert().title, "温馨提示");
  // The dialog is still the first one, so a wrong password does not lead on to the second step.
  EXPECT_EQ(screen->modifyView(), dialog) << "no new-password dialog";
  EXPECT_EQ(screen->progress(), nullptr);
  answerAlert();

  // The user starts again from the row; this time the change itself fails.
  commit(openDialog(), {"secret1"});
  // The fault is set after the password was verified and names only the change request, so the
  // first step succeeds and the second fails.
  server->faults().inject(backend::HttpFault::Status500, "/v2/user/set_pwd", 1);
  commit(screen->modifyView(), {"newpass1", "newpass1"});
  EXPECT_EQ(topAlert().message, "修改密码失败");
  EXPECT_EQ(topAlert().tag, 0);
  shell_test::NotificationCounter logouts(SVNotifacationCerter::kUserLogout);
  answerAlert();
  // The failure alert has tag 0 instead of the success tag, and answering it must not log the user
  // out. The stored password is unchanged as well.
  EXPECT_EQ(logouts.count(), 0u);
  EXPECT_EQ(server->data().user(user.userId)->password, "secret1");
}

TEST_F(SVChangeKeyVCTest, KeepsTheDialogAboveTheKeyboard) {
  struct Case {
    ui::Size screenSize;
    double panelY;  // after the keyboard came up
  };
  // 568 high: the centred panel (bottom 331.5) clears the keyboard's top (352)
  // and stays centred; 480 high: its bottom (287.5) would be under the
  // keyboard (264) and ends 10 points above it.
  const std::vector<Case> cases{{ui::Screen::kDefaultSize, 236.5}, {ui::Screen::kShortSize, 159}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenSize.height);
    // The screen size and the view's frame are both set before the dialog opens, so the panel is
    // laid out for this case's height.
    ui::Screen::mainScreen().setSize(c.screenSize);
    screen->view()->setFrame(ui::Screen::mainScreen().bounds());
    auto dialog = openDialog();
    // Taking the focus is what brings up the keyboard, and with it the move that is checked next.
    ASSERT_TRUE(dialog->textField()->becomeFirstResponder());
    EXPECT_EQ(dialog->mainView()->frame().minY(), c.panelY);
    // Closes the dialog so that the next size starts with a new one.
    dialog->toDismiss();
  }
}

}  // namespace
