/*
 * Builds the sign-up form, checks what was typed, posts it with a signature and turns the reply
 * into an alert. The panel backGroundView_ carries the form's controls, so switching off its
 * touches locks them all while a request runs, and moving its frame shifts the form as one. Alerts
 * answer later through a delegate call, so scanfNumber_ records beforehand what the next dismissal
 * has to do: focus a field or hand over registeredAccount_. The members sex_ and Bxieyi_ mirror
 * the buttons, and their handlers change value and picture together.
 */
#include "app/account/SVRegisterViewController.h"

#include "common/base/ControlActions.h"
#include "app/account/SVServerProtocolViewController.h"
#include "foundation/helpers/MyMD5.h"
#include "foundation/helpers/NSStringExtension.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "request/core/RequestHosts.h"
#include "app/account/AccountScreenStyle.h"

namespace {

// Measured in the root view. The raised place lies 64 - (-36) = 100 points higher, so the
// repeated-password frame, 188 to 232 inside the panel, moves from 252-296 to 152-196.
constexpr double kPanelTop = 64;
// The panel's place while the repeated password is typed on a short screen.
constexpr double kRaisedPanelTop = -36;
constexpr double kShortScreenHeight = 480;
using account_style::kSlideSeconds;
constexpr std::size_t kMinimumNameLength = 2;
constexpr std::size_t kMaximumNameLength = 10;
using account_style::kBlue;

// A pattern that fails to compile counts as no match, so the entry is refused. The whole text has
// to fit: seventeen letters fail a 6 to 16 pattern although sixteen of them would match.
bool matchesWhole(const char* pattern, const std::string& text) {
  const auto regex = rt::Regex::create(pattern);
  return regex.ok() && regex.value().matchesWhole(text);
}

}  // namespace

// request_ is null until a press of the register button passes the checks. After that, the cancel
// keeps a request from running on once its screen is gone.
SVRegisterViewController::~SVRegisterViewController() {
  if (request_) request_->clearDelegatesAndCancel();
}

void SVRegisterViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(NSStringExtension::_tr("注册"));

  auto back = ui::Button::create(ui::RectMake(0, 0, 11, 22));
  back->setImage(ui::Image::named("back_normal"), ui::ControlStateNormal);
  back->setImage(ui::Image::named("back_push"), ui::ControlStateHighlighted);
  onTouchUpInside<SVRegisterViewController>(back, self<SVRegisterViewController>(),
                                            &SVRegisterViewController::pressLeftBtn);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(back));
  // Until this has run the field and button pointers are null, and Man(), xieyi() and
  // checkEntries() use them unchecked.
  layoutForm();
}

void SVRegisterViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void SVRegisterViewController::layoutForm() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  backGroundView_ = ui::View::create(ui::RectMake(0, kPanelTop, screen.width(), screen.height() - kPanelTop));
  backGroundView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(backGroundView_);

  // Rows repeat every 84 points: a 44-point frame, a 20-point hint and a 20-point gap, which puts
  // them at 20, 104 and 188.
  tmpTextField_realName_ = addRow(20, " 点击输入真实姓名", " 可输入2-10个汉字", false);
  tmpTextField_passWd_ = addRow(104, " 点击输入密码", " 可输入6-16位字母加数字的组合", true);
  tmpTextField_passWd1_ = addRow(188, " 再次输入密码", " 请再输入一次密码", true);

  auto screenSelf = self<SVRegisterViewController>();
  btnBack_man_ = addSexButton(70, " 男");
  onTouchUpInside(btnBack_man_, screenSelf, &SVRegisterViewController::Man);
  btnBack_woman_ = addSexButton(200, " 女");
  onTouchUpInside(btnBack_woman_, screenSelf, &SVRegisterViewController::Woman);
  // Has to agree with the start value of sex_, which is 1.
  btnBack_man_->setSelected(true);

  // The ticked picture and the enabled register button match Bxieyi_, which starts true; xieyi()
  // keeps the three in step from then on.
  consentBox_ = ui::Button::create(ui::RectMake(40, 322, 150, 19));
  consentBox_->setTitle(" 我已经阅读并同意", ui::ControlStateNormal);
  consentBox_->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
  consentBox_->setImage(ui::Image::named("gouxuan_hit"), ui::ControlStateNormal);
  onTouchUpInside(consentBox_, screenSelf, &SVRegisterViewController::xieyi);
  backGroundView_->addSubview(consentBox_);

  termsLink_ = ui::Button::create(ui::RectMake(188, 324, 90, 14));
  termsLink_->setBackgroundImage(ui::Image::named("word"), ui::ControlStateNormal);
  termsLink_->setBackgroundImage(ui::Image::named("word_hit"), ui::ControlStateHighlighted);
  onTouchUpInside(termsLink_, screenSelf, &SVRegisterViewController::xieyishow);
  backGroundView_->addSubview(termsLink_);

  btmBack_Login_ = ui::Button::create(ui::RectMake(10, 362, 300, 44));
  // The 5-point caps keep the corners undistorted while the middle stretches to 300 by 44.
  btmBack_Login_->setBackgroundImage(ui::Image::named("zhucezhanghao_normal.png")->stretchableImage(5, 5),
                                     ui::ControlStateNormal);
  btmBack_Login_->setBackgroundImage(ui::Image::named("zhucezhanghao_push.png")->stretchableImage(5, 5),
                                     ui::ControlStateHighlighted);
  btmBack_Login_->setTitle("注册", ui::ControlStateNormal);
  btmBack_Login_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  btmBack_Login_->setTitleColor(kBlue, ui::ControlStateNormal);
  btmBack_Login_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  onTouchUpInside(btmBack_Login_, screenSelf, &SVRegisterViewController::pressRegister);
  backGroundView_->addSubview(btmBack_Login_);
}

std::shared_ptr<ui::TextField> SVRegisterViewController::addRow(double top, const std::string& placeholder,
                                                                const std::string& hint, bool secure) {
  auto frame = ui::ImageView::create(ui::Image::named("zhuchekuang"));
  frame->setFrame(ui::RectMake(15, top, 290, 44));
  // As in UIKit, an image view takes no touches by default, and its subviews then get none either;
  // without this the field could not be tapped.
  frame->setUserInteractionEnabled(true);
  backGroundView_->addSubview(frame);

  auto field = ui::TextField::create(ui::RectMake(5, 0, 280, 44));
  field->setPlaceholder(placeholder);
  field->setSecureTextEntry(secure);
  field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<SVRegisterViewController>()));
  frame->addSubview(field);

  auto label = ui::Label::create(ui::RectMake(20, top + 44, 290, 20));
  label->setText(hint);
  label->setTextColor(ui::Color::gray());
  backGroundView_->addSubview(label);
  return field;
}

std::shared_ptr<ui::Button> SVRegisterViewController::addSexButton(double x, const std::string& title) {
  auto button = ui::Button::create(ui::RectMake(x, 272, 40, 30));
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
  button->setImage(ui::Image::named("danxuan.png"), ui::ControlStateNormal);
  button->setImage(ui::Image::named("danxuan_hit.png"), ui::ControlStateSelected);
  backGroundView_->addSubview(button);
  return button;
}

void SVRegisterViewController::Man() {
  // Posted and signed as the digit 1, or 0 after Woman(). The two buttons are not linked, so each
  // handler selects one and clears the other.
  sex_ = 1;
  btnBack_man_->setSelected(true);
  btnBack_woman_->setSelected(false);
}

void SVRegisterViewController::Woman() {
  sex_ = 0;
  btnBack_woman_->setSelected(true);
  btnBack_man_->setSelected(false);
}

void SVRegisterViewController::xieyi() {
  Bxieyi_ = !Bxieyi_;
  consentBox_->setImage(ui::Image::named(Bxieyi_ ? "gouxuan_hit" : "gouxuan"), ui::ControlStateNormal);
  btmBack_Login_->setEnabled(Bxieyi_);
}

void SVRegisterViewController::xieyishow() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(ui::ViewController::make<SVServerProtocolViewController>(), true);
  }
}

void SVRegisterViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Sex 1 and password abc123 give the name followed by "_1_abc123_" and the salt. The same values
// travel as form fields, so the order, the separators and the sex as a digit are part of the
// agreement with the service.
std::string SVRegisterViewController::registrationCode(const std::string& realName, int sex,
                                                       const std::string& password) {
  const std::string text = realName + "_" + std::to_string(sex) + "_" + password + "_" + kSigningSalt;
  return MyMD5::md5(MyMD5::md5(text));
}

bool SVRegisterViewController::checkEntries() {
  const std::string& name = tmpTextField_realName_->text();
  const std::size_t nameLength = rt::utf16Length(name);
  // Length is counted in UTF-16 units, not bytes: a two-character name is 2 units but 6 bytes in
  // UTF-8. Characters from U+4E00 to U+9FA5 take one unit each, so both tests together admit
  // exactly 2 to 10 of them. A space, a dot or a Latin letter inside the name fails the pattern.
  if (nameLength < kMinimumNameLength || nameLength > kMaximumNameLength || !matchesWhole("[\\u4e00-\\u9fa5]+", name)) {
    showCheckAlert(kNameMessage, kFocusName);
    return false;
  }
  if (!matchesWhole("[A-Za-z0-9]{6,16}", tmpTextField_passWd_->text())) {
    showCheckAlert(kPasswordMessage, kFocusPassword);
    return false;
  }
  // Compared last, so the repeat is held against a password that already passed its own check.
  if (tmpTextField_passWd1_->text() != tmpTextField_passWd_->text()) {
    showCheckAlert(kRepeatMessage, kFocusRepeat);
    return false;
  }
  return true;
}

void SVRegisterViewController::pressRegister() {
  // The disabled button already stops a tap, but this method is public and can be called directly.
  if (!Bxieyi_) return;
  if (!checkEntries()) return;

  // Locked only once the checks have passed, because their alerts send the user back to a field.
  // The lock keeps a second tap from starting another request; reportFailure() lifts it.
  backGroundView_->setUserInteractionEnabled(false);
  const std::string& name = tmpTextField_realName_->text();
  const std::string& password = tmpTextField_passWd_->text();
  request_ = net::FormDataRequest::requestWithURL(RequestHosts::current().registrationBaseURL + kPath);
  request_->addPostValue("realName", name);
  request_->addPostValue("sex", std::to_string(sex_));
  request_->addPostValue("passWd", password);
  request_->addPostValue("code", registrationCode(name, sex_, password));
  // Set before the start, so that an early answer finds its receiver.
  request_->setDelegate(std::static_pointer_cast<net::HttpRequestDelegate>(self<SVRegisterViewController>()));
  request_->startAsynchronous();
}

void SVRegisterViewController::requestFinished(net::HttpRequest& request) {
  const auto reply = rt::parseJson(request.responseString());
  // A reply that is no registration answer (no JSON object, no "errcode") is a refusal too.
  if (!reply || !reply->is_object() || !reply->contains("errcode") || rt::intValue((*reply)["errcode"]) != 0) {
    const std::string msg = reply && reply->is_object() ? rt::stringValue(rt::valueForKey(*reply, "msg")) : "";
    reportFailure(msg.empty() ? kFailedMessage : msg);
    return;
  }
  const rt::Json& data = rt::valueForKey(*reply, "data");
  // Kept in a member because the hand-over happens in a later callback, when the reply is gone.
  registeredAccount_ = rt::stringValue(rt::valueForKey(data, "userId"));
  const std::string message =
      "账号:" + registeredAccount_ + " \n姓名:" + rt::stringValue(rt::valueForKey(data, "userName"));
  scanfNumber_ = kHandOver;
  ui::AlertView::create(kSuccessTitle, message, std::static_pointer_cast<ui::AlertViewDelegate>(self<SVRegisterViewController>()),
                        "关闭")
      ->show();
}

void SVRegisterViewController::requestFailed(net::HttpRequest& request) {
  (void)request;
  reportFailure(kFailedMessage);
}

void SVRegisterViewController::reportFailure(const std::string& message) {
  backGroundView_->setUserInteractionEnabled(true);
  // Without a delegate the dismissal does not reach alertViewClickedButtonAtIndex(), so no field
  // is focused and the entries stay for another try.
  ui::AlertView::create("", message, nullptr, "确定")->show();
}

void SVRegisterViewController::showCheckAlert(const std::string& message, ScanfNumber next) {
  // Recorded before the alert shows, since the callback has no other sign of which check failed.
  scanfNumber_ = next;
  ui::AlertView::create(kCheckTitle, message, std::static_pointer_cast<ui::AlertViewDelegate>(self<SVRegisterViewController>()),
                        "关闭")
      ->show();
}

void SVRegisterViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  (void)alert, (void)buttonIndex;
  const int action = scanfNumber_;
  // Consumed before the switch, so one alert triggers one action and a step recorded while that
  // action runs is not wiped.
  scanfNumber_ = kNothing;
  switch (action) {
    case kFocusName:
      tmpTextField_realName_->becomeFirstResponder();
      break;
    case kFocusPassword:
      tmpTextField_passWd_->becomeFirstResponder();
      break;
    case kFocusRepeat:
      tmpTextField_passWd1_->becomeFirstResponder();
      break;
    case kHandOver:
      if (auto registered = delegate()) {
        registered->passTheUserId(registeredAccount_);
        pressLeftBtn();
      }
      break;
    default:
      break;
  }
}

bool SVRegisterViewController::textFieldShouldReturn(ui::TextField& field) {
  // Giving up focus ends the editing, which leads to textFieldDidEndEditing() and so lowers a
  // raised panel.
  field.resignFirstResponder();
  return true;
}

void SVRegisterViewController::textFieldDidBeginEditing(ui::TextField& field) {
  slidePanelFor(field, kRaisedPanelTop);
}

void SVRegisterViewController::textFieldDidEndEditing(ui::TextField& field) {
  field.setInputAccessoryView(nullptr);
  slidePanelFor(field, kPanelTop);
}

void SVRegisterViewController::slidePanelFor(const ui::TextField& field, double top) {
  // The same filter guards raising and lowering, so what one moves the other restores. The height
  // has to be exactly 480: on a 568-point screen nothing moves.
  if (&field != tmpTextField_passWd1_.get() || ui::Screen::mainScreen().bounds().height() != kShortScreenHeight) return;
  auto panel = backGroundView_;
  // The block holds the panel and not the controller, so a running slide does not keep the screen
  // alive.
  ui::View::animateWithDuration(kSlideSeconds, [panel, top] {
    ui::Rect frame = panel->frame();
    frame.origin.y = top;
    panel->setFrame(frame);
  });
}

void SVRegisterViewController::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  (void)touches, (void)event;
  // Asked of the root view, so it covers whichever field has the focus.
  view()->endEditing(true);
}
