#pragma once

// SVBindPhoneNumberViewController: binds a mobile number to the signed-in
// account, or removes the binding. With no number bound (phoneNum empty) the
// field is editable and the button reads "绑定手机"; with one bound the field
// shows it, read-only, and the button reads "解绑手机". The button trims the
// entry, refuses an empty one ("号码不能为空，请输入11位手机号码") and one of
// no accepted form (alert tag 100, "号码格式不正确，请输入正确手机号码"), then
// sends contact request 5 (bind) or 6 (unbind) behind the wait panel.
//
// A binding stores the number under the user-defaults key
// "BindPhoneNumber<user id>" and, on "绑定手机成功" (tag 10000), goes on to the
// phone-book screen; removing the binding also removes that key. A failure
// says why by its code: 4112 "绑定的手机号格式不正确", 4113 "该手机号已经绑定
// 了其它账号", anything else "请求服务器出错，请稍后重试".
//
// Made with ui::ViewController::make<SVBindPhoneNumberViewController>() or,
// by screens of other areas, through BindPhoneScreenInputs::kBindPhone; owned by the navigation controller; the data controller holds it weakly.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/BindPhoneScreenInputs.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;

namespace ui {
class Button;
}

class SVBindPhoneNumberViewController : public SVUIViewController,
                                        public SVRequestControllerDelegate,
                                        public ui::AlertViewDelegate,
                                        public ui::ScrollViewDelegate,
                                        public ui::TextFieldDelegate,
                                        public BindPhoneScreenInputs {
 public:
  static constexpr const char* kDefaultsKeyPrefix = "BindPhoneNumber";
  static constexpr long kFormatAlertTag = 100;
  static constexpr long kBoundAlertTag = 10000;
  static constexpr const char* kEmptyMessage = "号码不能为空，请输入11位手机号码";
  static constexpr const char* kFormatMessage = "号码格式不正确，请输入正确手机号码";
  static constexpr const char* kBoundMessage = "绑定手机成功";
  static constexpr const char* kUnboundMessage = "解绑手机成功";
  static constexpr const char* kBadMobileMessage = "绑定的手机号格式不正确";
  static constexpr const char* kMobileTakenMessage = "该手机号已经绑定了其它账号";
  static constexpr const char* kServerErrorMessage = "请求服务器出错，请稍后重试";
  static constexpr long kBadMobileCode = 4112;
  static constexpr long kMobileTakenCode = 4113;

  // Whether the text is an accepted number: "1" and 10 digits, or "0" with 2
  // or 3 digits, "-", 7 or 8 digits and an optional "-" extension.
  static bool checkPhoneNumber(const std::string& number);
  // Stores the number for the signed-in user (nothing when nobody is).
  static void saveBindPhone(const std::string& number);
  // Whether a number is stored for the signed-in user.
  static bool isBindPhoneNumber();

  ~SVBindPhoneNumberViewController() override;
  std::string className() const override { return "SVBindPhoneNumberViewController"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;

  // Shows phoneNum and sets the field and the button for it.
  void layoutSubView();
  void bindPhoneNumberButtonClick();
  void sendBindRequest(const std::string& number);
  void pressLeftBtn();
  void pushAddressBookViewController(bool animated);
  void handleTap();

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  const std::optional<std::string>& phoneNum() const { return phoneNum_; }
  void setPhoneNum(std::optional<std::string> phoneNum) { phoneNum_ = std::move(phoneNum); }
  const std::shared_ptr<ui::TextField>& poneNumberTextField() const { return poneNumberTextField_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::Button>& bindButtonClick() const { return bindButtonClick_; }
  const std::shared_ptr<SVURContactDatasController>& dataController() const { return dataController_; }

 private:
  static std::optional<std::string> defaultsKey();
  bool hasPhoneNum() const { return phoneNum_ && !phoneNum_->empty(); }
  void showReply(const std::string& message, long tag);
  void scrollFormTo(double y);
  void relayoutLater();

  std::optional<std::string> phoneNum_;
  std::shared_ptr<ui::TextField> poneNumberTextField_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::Button> bindButtonClick_;
  std::shared_ptr<SVURContactDatasController> dataController_;
};
