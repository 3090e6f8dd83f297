/*
 * Changes the password in two dialogs, one after the other, and then announces a logout. Tapping
 * the table row opens the first dialog; commitToModify sends its password for verification, and a
 * good reply in finishRequestDatas keeps it in oldPassword_ and opens the second. That dialog's
 * commit sends the old and new passwords together, and closing the success alert posts the logout
 * event. Both dialogs share modifyView_ and are told apart by tag, while replies are told apart by
 * request type. Keyboard notifications move the open dialog's panel.
 */
#include "app/account/SVChangeKeyVC.h"

#include "common/alerts/SVMessage.h"
#include "app/events/SVNotifacationCerter.h"
#include "me/views/SVMSModifyView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "request/core/SVRequestConnection.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/contact/SVURContactRequestHandle.h"
#include "app/account/AccountScreenStyle.h"

namespace {

using account_style::kTop;
// Thin enough to read as a line under the row; viewForFooterInSection draws its view at the same
// height.
constexpr double kFooterHeight = 0.1;
constexpr double kKeyboardGap = 10;
using account_style::kSlideSeconds;
constexpr const char* kCellIdentifier = "Cell";

}  // namespace

SVChangeKeyVC::~SVChangeKeyVC() {
  // The observer is registered under this raw pointer, so it must not outlast the object.
  // viewDidDisappear removes it too, but a loaded screen may be destroyed without having been
  // shown.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (dataController_) dataController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
  if (modifyView_) modifyView_->setDelegate(std::weak_ptr<ModifyDelegate>());
}

void SVChangeKeyVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  // Filled before the view loads, because the table takes its row count and cell texts from this
  // list.
  titleArray_ = {kTitle};
}

void SVChangeKeyVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarLeftTarget(self<SVChangeKeyVC>(), &SVChangeKeyVC::pressLeftBtn);
  setBarTitle(kTitle);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  mainTableView_ = ui::TableView::create(ui::RectMake(0, kTop, screen.width(), screen.height() - kTop),
                                         ui::TableViewStyle::Plain);
  mainTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVChangeKeyVC>()));
  mainTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVChangeKeyVC>()));
  view()->addSubview(mainTableView_);

  dataController_ = SVURContactDatasController::create();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVChangeKeyVC>()));

  // Held weakly, so the notification centre does not keep the screen alive through its observer.
  std::weak_ptr<SVChangeKeyVC> weakSelf = self<SVChangeKeyVC>();
  rt::NotificationCenter::defaultCenter().addObserver(this, ui::UIKeyboardWillChangeFrameNotification, nullptr,
                                                      [weakSelf](const rt::Notification& note) {
                                                        if (auto screen = weakSelf.lock()) {
                                                          screen->keyboardWillChangeFrame(note.userInfo);
                                                        }
                                                      });
}

void SVChangeKeyVC::viewDidDisappear(bool animated) {
  SVUIViewController::viewDidDisappear(animated);
  // Stops keyboardWillChangeFrame, so a keyboard raised on a later screen does not move this
  // screen's panel.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVChangeKeyVC::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVChangeKeyVC::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(titleArray_.size());
}

std::shared_ptr<ui::TableViewCell> SVChangeKeyVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // A cell is made only when none can be reused. The accessory and text are set below in both
  // cases, so a reused cell keeps nothing from its earlier row.
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The index stays in range because numberOfRowsInSection returns this same list's size.
  cell->textLabel()->setText(titleArray_[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

std::optional<double> SVChangeKeyVC::heightForFooterInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return kFooterHeight;
}

std::shared_ptr<ui::View> SVChangeKeyVC::viewForFooterInSection(ui::TableView& tableView, int section) {
  (void)section;
  auto footer = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), kFooterHeight));
  footer->setBackgroundColor(ui::Color::rgb255(223, 223, 221));
  return footer;
}

void SVChangeKeyVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The row is not looked at: each one opens the old-password dialog, which fits a list holding a
  // single title. A further title would need a choice here.
  showDialog(SVMSModifyView::kTypePassword, kPasswordDialogTag, nullptr);
}

void SVChangeKeyVC::showDialog(int type, long tag, const rt::Json& userInfo) {
  // Replaces the dialog held before, so keyboard changes from now on move the new one's panel.
  modifyView_ = SVMSModifyView::create(view()->frame(), type);
  modifyView_->setDelegate(std::static_pointer_cast<ModifyDelegate>(self<SVChangeKeyVC>()));
  // The tag tells commitToModify which step is being committed, so it is set before the dialog is
  // shown.
  modifyView_->setTag(tag);
  modifyView_->showInView(view(), "", userInfo);
}

void SVChangeKeyVC::commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>& modifyView) {
  if (modifyView->tag() == kPasswordDialogTag) {
    const rt::Json& password = rt::valueForKey(values, "password");
    showWaitingWithTitle(kWaiting, view());
    // The password is passed twice: as text, and as the JSON value that finishRequestDatas expects
    // to find in userInfo and keep as oldPassword_.
    dataController_->verifyKey(rt::stringValue(password), password);
  } else if (modifyView->tag() == kNewPasswordDialogTag) {
    showWaitingWithTitle(kWaiting, view());
    // The dialog with this tag is opened by finishRequestDatas after it has set oldPassword_, so
    // the old password sent here is the one just verified.
    dataController_->alterOldKey(oldPassword_, rt::stringValue(rt::valueForKey(values, "newPwd")), nullptr);
  }
}

void SVChangeKeyVC::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                       const SVRequestResult& result) {
  // Comes before the checks, so the wait panel is taken down for every reply, including one that
  // is then ignored.
  hide(true);
  if (!request) return;
  if (request->type() == SVURContactRequestHandle::kVerifyPassword) {
    if (rt::intValue(rt::valueForKey(result.dictionary(), "ret")) != 0) return;
    // Stored before the next dialog opens, because that dialog is given it and its commit sends
    // it.
    oldPassword_ = rt::stringValue(userInfo);
    showDialog(SVMSModifyView::kTypeNewPassword, kNewPasswordDialogTag, *oldPassword_);
  } else if (request->type() == SVURContactRequestHandle::kSetPassword) {
    showAlert(kSuccessMessage, kSuccessAlertTag);
  }
}

void SVChangeKeyVC::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                       const std::optional<rt::Status>& error) {
  (void)userInfo, (void)error;
  // The error's code is not used: the message depends only on which step failed. Tag 0 keeps the
  // alert from triggering the logout, and another request type just takes the panel down.
  hide(true);
  if (!request) return;
  if (request->type() == SVURContactRequestHandle::kVerifyPassword) {
    showAlert(kVerifyFailedMessage, 0);
  } else if (request->type() == SVURContactRequestHandle::kSetPassword) {
    showAlert(kChangeFailedMessage, 0);
  }
}

void SVChangeKeyVC::showAlert(const std::string& message, long tag) {
  SVMessage::showAlertViewWithTag(static_cast<int>(tag), kAlertTitle, {}, message,
                                  std::static_pointer_cast<ui::AlertViewDelegate>(self<SVChangeKeyVC>()));
}

void SVChangeKeyVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  (void)buttonIndex;
  // The logout waits until the success message has been closed, with whichever button. Posting it
  // straight from finishRequestDatas would not give the person time to read the message.
  if (alert.tag() == kSuccessAlertTag) SVNotifacationCerter::SObject()->addNotificationWithName(kLogoutEvent);
}

void SVChangeKeyVC::keyboardWillChangeFrame(const rt::Json& userInfo) {
  // Until the first dialog has been opened there is no panel to move.
  if (!modifyView_) return;
  auto panel = modifyView_->mainView();
  const ui::Rect keyboard = ui::Keyboard::rectFromUserInfo(userInfo, "UIKeyboardFrameEndUserInfoKey");
  const double screenHeight = ui::Screen::mainScreen().bounds().height();
  // Counted up from the bottom of the screen by the keyboard's height: on a screen 568 high, a
  // keyboard of 216 gives 352.
  const double keyboardTop = screenHeight - keyboard.height();
  ui::Rect frame = panel->frame();
  // A panel reaching below the keyboard's top is lifted to end 10 points above it; otherwise it is
  // centred on the screen. With that top of 352, a panel 200 high at y 184 ends at 384, so it
  // moves to 352 - 10 - 200 = 142. With a keyboard height of 0 it returns to (568 - 200) / 2 =
  // 184.
  frame.origin.y = frame.maxY() > keyboardTop ? keyboardTop - kKeyboardGap - frame.height()
                                              : (screenHeight - frame.height()) / 2;
  // The panel and its new frame are captured by value, so the closure needs neither this screen
  // nor modifyView_.
  ui::View::animateWithDuration(kSlideSeconds, [panel, frame] { panel->setFrame(frame); });
}
