/*
 * Runs one sign-in attempt from typed text to either a pop of the screen or an alert.
 * pressLoginBtn checks and trims the two fields, switches the widgets to a busy state and hands
 * the values through userIdData_ and passwordData_ to startLogin, whose login controller reports
 * back through finishRequestDatas or failedRequestDatas. The failure path must undo the busy state
 * with recoverUI and hideCycleBackGround before it shows anything; the success path leaves it,
 * since the screen goes away. The widgets are built in viewDidLoad, so the methods that touch the
 * fields need a loaded view, while the keyboard handlers check for one themselves.
 */
#include "app/account/SVUserLoginViewController.h"

#include "common/base/ControlActions.h"
#include "common/alerts/SVMessage.h"
#include "app/account/SVRegisterViewController.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/ui/controllers/NavigationController.h"
#include "request/core/SVRequestConnection.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "request/login/SVLoginDataController.h"
#include "request/session/SVUserController.h"
#include "app/account/AccountScreenStyle.h"

namespace {

using account_style::kSlideSeconds;
constexpr double kCycleHeight = 480;
constexpr int kRequestUserInfo = SVLoginDataController::kRequestUserInfo;
using account_style::kBlue;

// What a failed login shows, by the error's code.
struct FailureAlert {
  // Passed on to the alert; failedRequestDatas also reads it, and 101 puts the cursor back in the
  // account field.
  long tag;
  const char* message;  // nullptr: no alert, unless ownText
  bool ownText = false;  // the error's own text (its domain) is the message
};

// Maps an error code to its alert without showing it. The login controller's codes are kept as
// text, so they are parsed to numbers here, and they are tested before the switch because its
// default would otherwise replace their own texts with the general server error.
FailureAlert failureAlertFor(long code) {
  // The login controller's own failures come with their own texts.
  if (code == std::stol(SVLoginDataController::kUnsafeUserIdCode) ||
      code == std::stol(SVLoginDataController::kOtherUserIdCode) ||
      code == std::stol(SVLoginDataController::kEmptyProfileCode) ||
      code == std::stol(SVLoginDataController::kProfileTimedOutCode) ||
      code == std::stol(SVLoginDataController::kProfileTooLargeCode)) {
    // The message stays null on purpose: the caller must test ownText before it tests message, or
    // these failures would pass silently.
    return {103, nullptr, true};
  }
  switch (code) {
    case 110007:
    case 110006:
    case 88888:
      return {101, SVUserLoginViewController::kMismatch};
    case 51:
      return {103, SVUserLoginViewController::kNetworkError};
    // This code ends the attempt without an alert; the caller has already restored the idle screen
    // by then.
    case 4:
      return {0, nullptr};
    case 1314:
      return {103, SVUserLoginViewController::kUnknownUser};
    default:
      return {103, SVUserLoginViewController::kServerError};
  }
}

}  // namespace

// Cancels a login still under way and then clears its delegate, so a controller that something
// else keeps alive does not report to a screen that is gone. The fields and the login controller
// may be null here, when the view was never loaded or no login was started.
SVUserLoginViewController::~SVUserLoginViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (userIdTextField_) userIdTextField_->setDelegate(nullptr);
  if (passWordTextField_) passWordTextField_->setDelegate(nullptr);
  if (login_) {
    login_->cancelRequests();
    login_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
  }
}

// The observers are registered before the view exists and stay until the destructor, so a keyboard
// notice can arrive with no view loaded; the handlers test for that. The callbacks capture a weak
// pointer, so the notification centre does not keep the screen alive.
void SVUserLoginViewController::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  std::weak_ptr<SVUserLoginViewController> weakSelf = self<SVUserLoginViewController>();
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::UIKeyboardWillShowNotification, nullptr, [weakSelf](const rt::Notification&) {
    if (auto alive = weakSelf.lock()) alive->keyboardDidShows();
  });
  center.addObserver(this, ui::UIKeyboardWillHideNotification, nullptr, [weakSelf](const rt::Notification&) {
    if (auto alive = weakSelf.lock()) alive->keyboardDidHiddens();
  });
}

void SVUserLoginViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  createLoadingView();
}

// Done at each appearance rather than once at load, so the bar is hidden again when the user
// returns from the registration screen.
void SVUserLoginViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

// Builds the widgets from back to front. viewContent_ must exist before addCaption and addField
// run, as both add their result to it. Positions inside it are relative to its top at 210: with a
// view 480 high the panel is 270 high, and the register button at 270 - 62 = 208 appears at 418 in
// the view.
void SVUserLoginViewController::createLoadingView() {
  auto screenSelf = self<SVUserLoginViewController>();
  const ui::Rect bounds = view()->bounds();

  imageViewBg_ = ui::View::make<ui::ImageView>(bounds);
  imageViewBg_->setBackgroundColor(ui::Color::clear());
  imageViewBg_->setUserInteractionEnabled(true);
  view()->addSubview(imageViewBg_);

  picImageView_ = ui::ImageView::create(ui::Image::named("loginPic.png"));
  picImageView_->setFrame(ui::RectMake(0, 0, 87, 88));
  picImageView_->setCenter({160, 130});
  imageViewBg_->addSubview(picImageView_);

  const double panelHeight = bounds.height() - kViewContentOffsetY;
  viewContent_ = ui::View::create(ui::RectMake(0, kViewContentOffsetY, 320, panelHeight));
  viewContent_->setBackgroundColor(ui::Color::clear());
  imageViewBg_->addSubview(viewContent_);

  tmpImageView_ = ui::ImageView::create(ui::Image::named("denglukuang.png"));
  tmpImageView_->setFrame(ui::RectMake(14, 0, 292, 91));
  tmpImageView_->layer().setCornerRadius(2);
  viewContent_->addSubview(tmpImageView_);

  // Captions and fields are placed from the box's left edge: 14 + 15 = 29 for the captions, 14 +
  // 75 = 89 for the fields, whose width 292 - 80 = 212 ends them at 301, inside the box's right
  // edge at 306.
  const ui::Rect frame = tmpImageView_->frame();
  tmpLabel_ = addCaption(ui::RectMake(frame.minX() + 15, 0, 60, 45), "帐号");
  tmplabel1_ = addCaption(ui::RectMake(frame.minX() + 15, 44, 60, 45), "密码");

  userIdTextField_ = addField(ui::RectMake(frame.minX() + 75, 0, frame.width() - 80, 45));
  // With no stored name the field starts empty.
  userIdTextField_->setText(SVUserController::SObject()->loadUserName().value_or(""));
  userIdTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  passWordTextField_ = addField(ui::RectMake(frame.minX() + 75, 43, frame.width() - 80, 45));
  passWordTextField_->setSecureTextEntry(true);

  tmpButton_ = ui::Button::create(ui::RectMake(14, 106, 290, 44));
  tmpButton_->setBackgroundImage(ui::Image::named("app_denglu_normal.png"), ui::ControlStateNormal);
  tmpButton_->setBackgroundImage(ui::Image::named("app_denglu_push.png"), ui::ControlStateHighlighted);
  tmpButton_->setTitle("登录", ui::ControlStateNormal);
  tmpButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  tmpButton_->titleLabel()->setFont(ui::Font::systemFont(20));
  onTouchUpInside(tmpButton_, screenSelf, &SVUserLoginViewController::pressLoginBtn);
  viewContent_->addSubview(tmpButton_);

  tmpButton1_ = ui::Button::create(ui::RectMake(120, panelHeight - 62, 91, 36));
  tmpButton1_->setBackgroundImage(ui::Image::named("zhucezhanghao_normal.png"), ui::ControlStateNormal);
  tmpButton1_->setBackgroundImage(ui::Image::named("zhucezhanghao_push.png"), ui::ControlStateHighlighted);
  tmpButton1_->setTitle("注册帐号", ui::ControlStateNormal);
  tmpButton1_->titleLabel()->setFont(ui::Font::systemFont(15));
  tmpButton1_->setTitleColor(kBlue, ui::ControlStateNormal);
  tmpButton1_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  onTouchUpInside(tmpButton1_, screenSelf, &SVUserLoginViewController::toRegister);
  viewContent_->addSubview(tmpButton1_);

  // Shares space with the register button: in a panel 270 high the label starts at 230 while the
  // button reaches down to 244. So only one of the two is shown at a time; pressLoginBtn and
  // recoverUI swap them.
  labelLoading_ = ui::Label::create(ui::RectMake(57, panelHeight - 40, 205, 20));
  labelLoading_->setTextColor(kBlue);
  labelLoading_->setTextAlignment(ui::TextAlignment::Center);
  labelLoading_->setFont(ui::Font::systemFont(12));
  labelLoading_->setHidden(true);
  viewContent_->addSubview(labelLoading_);
}

std::shared_ptr<ui::Label> SVUserLoginViewController::addCaption(const ui::Rect& frame, const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextColor(ui::Color::gray());
  viewContent_->addSubview(label);
  return label;
}

// The delegate set here is what brings a tap on the clear button to textFieldShouldClear, for both
// fields.
std::shared_ptr<ui::TextField> SVUserLoginViewController::addField(const ui::Rect& frame) {
  auto field = ui::TextField::create(frame);
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<SVUserLoginViewController>()));
  viewContent_->addSubview(field);
  return field;
}

// Validates first and changes the screen only afterwards, so a rejected input leaves the fields
// usable with the cursor in the one to correct. The trimmed values are written back, so the user
// sees exactly what is sent: " tom " becomes "tom".
void SVUserLoginViewController::pressLoginBtn() {
  const std::string account = rt::trim(userIdTextField_->text(), " \t");
  userIdTextField_->setText(account);
  if (account.empty()) {
    recoverUI();
    showAlert(104, kEmptyAccount, true);
    userIdTextField_->becomeFirstResponder();
    return;
  }
  const std::string password = rt::trimWhitespace(passWordTextField_->text());
  passWordTextField_->setText(password);
  if (password.empty()) {
    recoverUI();
    showAlert(104, kEmptyPassword, true);
    passWordTextField_->becomeFirstResponder();
    return;
  }

  for (const auto& field : {userIdTextField_, passWordTextField_}) {
    field->resignFirstResponder();
    field->setUserInteractionEnabled(false);
  }
  // Stays disabled until recoverUI, which keeps a second tap from starting another login while one
  // is running.
  tmpButton_->setEnabled(false);
  tmpButton1_->setHidden(true);
  picImageView_->setHidden(false);
  labelLoading_->setText(kLoggingIn);
  labelLoading_->setHidden(false);
  slideViewTo(0);

  // The first trim takes off spaces and tabs only, so an account made of a line break alone gets
  // this far. It is turned away here, without an alert, and the busy state just set is undone.
  if (rt::trimWhitespace(account).empty()) {
    recoverUI();
    return;
  }
  userIdData_ = account;
  passwordData_ = password;
  // The picture goes up before the request starts, so a failure reported from within startLogin
  // would still find it to remove.
  showCycleBackGround();
  startLogin();
}

// Uses a new controller for each attempt and reads the account and password members, which must be
// set beforehand. The delegate is set before the request so that an early answer is not lost.
void SVUserLoginViewController::startLogin() {
  login_ = SVLoginDataController::create();
  login_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVUserLoginViewController>()));
  login_->doRequestLogin(userIdData_, passwordData_);
}

// Safe to call when nothing was disabled, as the empty-input checks do, since it sets fixed
// values. It does not take away the picture of showCycleBackGround; that needs
// hideCycleBackGround.
void SVUserLoginViewController::recoverUI() {
  userIdTextField_->setUserInteractionEnabled(true);
  passWordTextField_->setUserInteractionEnabled(true);
  tmpButton_->setEnabled(true);
  tmpButton1_->setHidden(false);
  labelLoading_->setHidden(true);
  imageViewBg_->setImage(nullptr);
  imageViewBg_->setFrame(view()->bounds());
}

void SVUserLoginViewController::showCycleBackGround() {
  // A still picture behind the busy screen, bottom-aligned on the screen.
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto picture = ui::Image::named("main_loadingCycle@2x.png");
  auto background = ui::ImageView::create(picture);
  // The top edge follows from the screen height: 568 - 480 = 88, and 0 on a screen 480 high.
  background->setFrame(ui::RectMake(0, screen.height() - kCycleHeight, screen.width(), kCycleHeight));
  // No member keeps the picture; the tag is the one way hideCycleBackGround finds it again.
  background->setTag(kCycleBackgroundTag);
  // Placed below imageViewBg_, whose clear background lets it show through while the fields and
  // labels stay in front.
  view()->insertSubviewBelowSubview(background, imageViewBg_);
}

// Loops until no view carries the tag, so pictures from repeated calls go too and a call with none
// does nothing. No other view under this one may use the same tag, or it would be removed as well.
void SVUserLoginViewController::hideCycleBackGround() {
  while (auto background = view()->viewWithTag(kCycleBackgroundTag)) background->removeFromSuperview();
}

void SVUserLoginViewController::toRegister() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto registration = ui::ViewController::make<SVRegisterViewController>();
  registration->setDelegate(std::static_pointer_cast<RegisterDelegate>(self<SVUserLoginViewController>()));
  navigation->pushViewController(registration, true);
}

// The password is emptied because it was typed for the account that is now being replaced.
void SVUserLoginViewController::passTheUserId(const std::string& userId) {
  passWordTextField_->setText("");
  userIdTextField_->setText(userId);
}

// Clearing the account also drops the password, while clearing the password leaves the account and
// its stored names alone. Either way automatic login is switched off. Returning true lets the
// field go on with its own clearing.
bool SVUserLoginViewController::textFieldShouldClear(ui::TextField& field) {
  auto& defaults = rt::UserDefaults::standard();
  if (&field == userIdTextField_.get()) {
    userIdTextField_->setText("");
    passWordTextField_->setText("");
    defaults.removeObjectForKey("userId");
    defaults.removeObjectForKey("doLoginName");
  } else {
    passWordTextField_->setText("");
  }
  defaults.removeObjectForKey("password");
  defaults.setString("autoDoLogin", "NO");
  (void)defaults.synchronize();
  return true;
}

void SVUserLoginViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo, (void)result;
  // Answers of other request types do not end the login; the screen waits for the user
  // information.
  if (!request || request->type() != kRequestUserInfo) return;
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  // The root is recognised by its class name and then used through its tab bar base, so this file
  // does not depend on the root's own class. The bar is shown before the pop, so it is already
  // there when the screen below appears.
  if (!stack.empty() && stack.front()->className() == "SVRootViewController") {
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(stack.front()); tabs && tabs->tabBar()->isHidden()) {
      tabs->tabBar()->setHidden(false);
    }
  }
  navigation->popViewControllerAnimated(false);
}

// Restores the screen before looking at the error, so each outcome, also the one without an alert,
// leaves the user able to try again.
void SVUserLoginViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)request, (void)userInfo;
  recoverUI();
  hideCycleBackGround();
  if (!error) {
    SVMessage::showDeviceSelectWithTag(100, "提示", {}, kMismatch, nullptr);
    return;
  }
  const FailureAlert alert = failureAlertFor(error->code());
  if (alert.ownText) return showAlert(alert.tag, error->domain(), false);
  if (!alert.message) return;
  showAlert(alert.tag, alert.message, false);
  if (alert.tag == 101) userIdTextField_->becomeFirstResponder();
}

// The empty-input alerts pass this screen as their delegate; the alerts for a failed login go
// without one.
void SVUserLoginViewController::showAlert(long tag, const std::string& message, bool asDelegate) {
  std::shared_ptr<ui::AlertViewDelegate> delegate;
  if (asDelegate) delegate = std::static_pointer_cast<ui::AlertViewDelegate>(self<SVUserLoginViewController>());
  SVMessage::showAlertViewWithTag(static_cast<int>(tag), kAlertTitle, {}, message, delegate);
}

// Lifts only from the resting position, so a second notice while the view is already at -130
// changes nothing.
void SVUserLoginViewController::keyboardDidShows() {
  if (isViewLoaded() && view()->frame().minY() == 0) slideViewTo(-kKeyboardLift);
}

void SVUserLoginViewController::keyboardDidHiddens() {
  if (isViewLoaded() && view()->frame().minY() != 0) slideViewTo(0);
}

// A touch that ends outside the fields closes the keyboard. With neither field being edited it
// does nothing.
void SVUserLoginViewController::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  (void)touches, (void)event;
  if (!userIdTextField_->isFirstResponder() && !passWordTextField_->isFirstResponder()) return;
  userIdTextField_->resignFirstResponder();
  passWordTextField_->resignFirstResponder();
  // The target is an absolute position, so it does no harm that the keyboard's hide notice may ask
  // for the same slide.
  slideViewTo(0);
  picImageView_->setHidden(false);
}

// The animation block holds the view itself and not the controller, so it does not depend on the
// controller's lifetime. Only the vertical origin changes; the size and horizontal position are
// kept.
void SVUserLoginViewController::slideViewTo(double y) {
  auto content = view();
  ui::View::animateWithDuration(kSlideSeconds, [content, y] {
    ui::Rect frame = content->frame();
    frame.origin.y = y;
    content->setFrame(frame);
  });
}
