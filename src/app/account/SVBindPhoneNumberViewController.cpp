/*
 * Runs a one-field form that binds or unbinds depending on phoneNum_. viewDidLoad builds the field
 * and the button, and layoutSubView sets both from phoneNum_. A press passes the checks in
 * bindPhoneNumberButtonClick and goes to sendBindRequest; the answer arrives in finishRequestDatas
 * or failedRequestDatas, which take the wait panel down. A successful reply changes phoneNum_ and
 * the user defaults together and then queues a new layout. The alert's tag carries the next step,
 * so closing the success alert is what opens the phone book.
 */
#include "app/account/SVBindPhoneNumberViewController.h"

#include "common/base/ControlActions.h"
#include "common/alerts/SVMessage.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "request/core/SVRequestConnection.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/contact/SVURContactRequestHandle.h"
#include "relations/screens/SVAddressBookViewController.h"
#include "app/account/AccountScreenStyle.h"

namespace {

using account_style::kTop;
using account_style::kSlideSeconds;
constexpr const char* kWaiting = "加载中...";
constexpr const char* kAlertTitle = "温馨提示";
// Compared with className() in pressLeftBtn, so it has to stay equal to the string that screen
// returns.
constexpr const char* kAddFriendScreen = "SVURAddFriendVC";

}  // namespace

bool SVBindPhoneNumberViewController::checkPhoneNumber(const std::string& number) {
  // Compiled once, at the first call. The whole text must match, so "12345678901" passes by the
  // first form, while the same digits with one more are refused. "010-1234567-" passes by the
  // second, since the extension's digits may be none.
  static const auto pattern = rt::Regex::create("1[0-9]{10}|0[0-9]{2,3}-[0-9]{7,8}(-[0-9]*)?");
  return pattern.ok() && pattern.value().matchesWhole(number);
}

std::optional<std::string> SVBindPhoneNumberViewController::defaultsKey() {
  // The user id is part of the key, so accounts sharing a device keep separate numbers: user "42"
  // gets "BindPhoneNumber42". With nobody signed in there is no key, and the callers then neither
  // read nor write.
  const auto userId = UserSession::currentUserId();
  if (!userId) return std::nullopt;
  return std::string(kDefaultsKeyPrefix) + *userId;
}

void SVBindPhoneNumberViewController::saveBindPhone(const std::string& number) {
  const auto key = defaultsKey();
  if (!key) return;
  rt::UserDefaults::standard().setString(*key, number);
  (void)rt::UserDefaults::standard().synchronize();
}

bool SVBindPhoneNumberViewController::isBindPhoneNumber() {
  const auto key = defaultsKey();
  // Tests that a value is present, not what it holds. The screen itself goes by phoneNum_, so the
  // two agree only while both are changed together, as finishRequestDatas does.
  return key && !rt::UserDefaults::standard().objectForKey(*key).is_null();
}

SVBindPhoneNumberViewController::~SVBindPhoneNumberViewController() {
  // dataController_ is null if initWithNibName never ran. dataController() hands out shared
  // ownership, so the controller may outlive this screen and must stop reporting to it.
  if (dataController_) dataController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
}

void SVBindPhoneNumberViewController::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  dataController_ = SVURContactDatasController::create();
  dataController_->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(self<SVBindPhoneNumberViewController>()));
}

void SVBindPhoneNumberViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto screenSelf = self<SVBindPhoneNumberViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setBarTitle(NSStringExtension::_tr("绑定手机"));
  setBarLeftTarget(screenSelf, &SVBindPhoneNumberViewController::pressLeftBtn);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, kTop, screen.width(), screen.height() - kTop));
  scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(screenSelf));
  scrollView_->setBackgroundColor(ui::Color::whiteColor());
  // The tap closure holds the screen weakly, so the recogniser cannot keep it alive, and a tap
  // that comes after its end does nothing.
  std::weak_ptr<SVBindPhoneNumberViewController> weakSelf = screenSelf;
  scrollView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weakSelf](ui::GestureRecognizer&) {
        if (auto alive = weakSelf.lock()) alive->handleTap();
      }));
  view()->addSubview(scrollView_);

  poneNumberTextField_ = ui::TextField::create(ui::RectMake(20, 30, screen.width() - 40, 40));
  poneNumberTextField_->setPlaceholder("请输入11位手机号码");
  poneNumberTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  poneNumberTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  poneNumberTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(screenSelf));
  scrollView_->addSubview(poneNumberTextField_);

  bindButtonClick_ = ui::Button::create(ui::RectMake(20, 90, screen.width() - 40, 44));
  bindButtonClick_->setBackgroundImage(ui::Image::named("finish_push.png")->stretchableImage(5, 5),
                                       ui::ControlStateNormal);
  onTouchUpInside(bindButtonClick_, screenSelf, &SVBindPhoneNumberViewController::bindPhoneNumberButtonClick);
  scrollView_->addSubview(bindButtonClick_);
  // Has to come last, because layoutSubView uses both the field and the button. A number given to
  // setPhoneNum before loading appears here; one given later needs another layoutSubView call.
  layoutSubView();
}

void SVBindPhoneNumberViewController::layoutSubView() {
  poneNumberTextField_->setText(phoneNum_.value_or(""));
  const bool bound = hasPhoneNum();
  bindButtonClick_->setTitle(bound ? "解绑手机" : "绑定手机", ui::ControlStateNormal);
  // With a number bound the field is locked, so the text that the button reads for unbinding is
  // phoneNum_ itself.
  poneNumberTextField_->setEnabled(!bound);
}

// Serves both binding and unbinding: the number is read from the field either way, so a bound
// number goes through the same checks before its unbind request.
void SVBindPhoneNumberViewController::bindPhoneNumberButtonClick() {
  const std::string number = rt::trimWhitespace(poneNumberTextField_->text());
  if (number.empty()) {
    // Has no delegate, so closing it does not reach alertViewClickedButtonAtIndex.
    ui::AlertView::create("提示", kEmptyMessage, nullptr, "确定")->show();
    return;
  }
  if (!checkPhoneNumber(number)) {
    SVMessage::showAlertViewWithTag(kFormatAlertTag, kAlertTitle, {}, kFormatMessage,
                                    std::static_pointer_cast<ui::AlertViewDelegate>(self<SVBindPhoneNumberViewController>()));
    return;
  }
  sendBindRequest(number);
}

void SVBindPhoneNumberViewController::sendBindRequest(const std::string& number) {
  poneNumberTextField_->resignFirstResponder();
  showWaitingWithTitle(kWaiting, true);
  // phoneNum_ decides the request, not the button's title. It changes only after a successful
  // reply, so a failed request leaves the same choice for the next press.
  if (hasPhoneNum()) {
    dataController_->unbindMobileWithMobilePhone(number, number);
  } else {
    dataController_->bindMobileWithMobilePhone(number, number);
  }
}

void SVBindPhoneNumberViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                         const rt::Json& userInfo, const RequestResult& result) {
  // Done before the reply is looked at, so the wait panel also goes away when the reply is then
  // ignored.
  hide(true);
  if (!request || rt::intValue(rt::valueForKey(result.dictionary(), "ret")) != 0) return;
  if (request->type() == SVURContactRequestHandle::kBindMobile) {
    showReply(kBoundMessage, kBoundAlertTag);
    // The number comes from the request's userInfo, not from the field. It must be set by the time
    // the alert is answered, because pushAddressBookViewController hands phoneNum_ on.
    phoneNum_ = rt::stringValue(userInfo);
    saveBindPhone(*phoneNum_);
    relayoutLater();
  } else if (request->type() == SVURContactRequestHandle::kUnbindMobile) {
    // Tag 0 matches nothing in alertViewClickedButtonAtIndex, so closing this alert stays on the
    // screen.
    showReply(kUnboundMessage, 0);
    phoneNum_.reset();
    // The number is no longer bound: forget it, so isBindPhoneNumber answers NO.
    if (const auto key = defaultsKey()) {
      rt::UserDefaults::standard().removeObjectForKey(*key);
      (void)rt::UserDefaults::standard().synchronize();
    }
    relayoutLater();
  }
}

void SVBindPhoneNumberViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                         const rt::Json& userInfo,
                                                         const std::optional<rt::Status>& error) {
  (void)request, (void)userInfo;
  hide(true);
  // A failure without a status counts as code 0, which matches neither known code and so gives the
  // general server message. phoneNum_ and the stored key stay as they were.
  const long code = error ? error->code() : 0;
  showReply(code == kBadMobileCode     ? kBadMobileMessage
            : code == kMobileTakenCode ? kMobileTakenMessage
                                       : kServerErrorMessage,
            0);
}

void SVBindPhoneNumberViewController::showReply(const std::string& message, long tag) {
  SVMessage::showAlertViewWithTag(static_cast<int>(tag), kAlertTitle, {}, message,
                                  std::static_pointer_cast<ui::AlertViewDelegate>(self<SVBindPhoneNumberViewController>()));
}

void SVBindPhoneNumberViewController::relayoutLater() {
  std::weak_ptr<SVBindPhoneNumberViewController> weakSelf = self<SVBindPhoneNumberViewController>();
  // Runs from the main queue after the current callback has returned, and reads phoneNum_ at that
  // time. The weak reference lets the screen go away in between.
  rt::mainQueue()->async([weakSelf] {
    if (auto alive = weakSelf.lock()) alive->layoutSubView();
  });
}

void SVBindPhoneNumberViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  (void)buttonIndex;
  // Whichever button was pressed, the bound alert leads on. The format alert (100) and the plain
  // replies (0) just close.
  if (alert.tag() == kBoundAlertTag) pushAddressBookViewController(true);
}

void SVBindPhoneNumberViewController::pushAddressBookViewController(bool animated) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto addressBook = ui::ViewController::make<SVAddressBookViewController>();
  // Set before the push, so the phone-book screen already has the number when it is shown.
  addressBook->setPhoneNum(phoneNum_);
  navigation->pushViewController(addressBook, animated);
}

void SVBindPhoneNumberViewController::pressLeftBtn() {
  auto navigation = navigationController();
  if (!navigation) return;
  // With a number bound, back goes one step. Without one, the stack is searched for the add-friend
  // screen, and the pop to it also removes any screens between it and this one.
  if (!hasPhoneNum()) {
    // Opened from the add-friend screen, go back to it; opened from elsewhere, just go back.
    for (const auto& controller : navigation->viewControllers()) {
      if (controller->className() == kAddFriendScreen) {
        navigation->popToViewController(controller, true);
        // Leaves at once, so the one-step pop below does not run on top of this one.
        return;
      }
    }
  }
  navigation->popViewControllerAnimated(true);
}

void SVBindPhoneNumberViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  (void)scrollView;
  // Leaves the offset alone, since the drag itself is moving the content; handleTap is what
  // scrolls back to the top.
  poneNumberTextField_->resignFirstResponder();
}

void SVBindPhoneNumberViewController::touchesBegan(const ui::TouchSet& touches,
                                                   const std::shared_ptr<ui::Event>& event) {
  (void)touches, (void)event;
  poneNumberTextField_->resignFirstResponder();
}

void SVBindPhoneNumberViewController::textFieldDidBeginEditing(ui::TextField& field) {
  (void)field;
  const double height = ui::Screen::mainScreen().bounds().height();
  // The heights are compared exactly, so a screen of another height does not scroll. On the
  // default one the offset of 20 puts the field, at y 30, 10 points below the scroll view's top
  // edge.
  if (height == ui::Screen::kShortSize.height) {
    scrollFormTo(115);
  } else if (height == ui::Screen::kDefaultSize.height) {
    scrollFormTo(20);
  }
}

void SVBindPhoneNumberViewController::handleTap() {
  // A tap while the field is not being edited leaves the scroll offset as it is.
  if (!poneNumberTextField_->isFirstResponder()) return;
  poneNumberTextField_->resignFirstResponder();
  scrollFormTo(0);
}

void SVBindPhoneNumberViewController::scrollFormTo(double y) {
  // The closure keeps its own reference to the scroll view and does not capture this, so it does
  // not depend on the screen's lifetime.
  auto scroll = scrollView_;
  ui::View::animateWithDuration(kSlideSeconds, [scroll, y] { scroll->setContentOffset({0, y}); });
}
