#pragma once

// SVRegisterViewController: opens a new account. The form takes the real
// name (2 to 10 Chinese characters), a password of 6 to 16 letters and digits
// twice, the sex (male at start) and the consent to the service terms
// (given at start; without it the register button is disabled). The first
// check that fails shows an alert ("提示", one button "关闭") whose dismissal
// focuses the offending field. When all pass, the form locks and one signed
// form request goes to the registration service ("/Register/RegisterUser":
// realName, sex, passWd, code = MD5 of MD5 of "<name>_<sex>_<password>_"
// followed by the signing salt).
//
// Success shows "恭喜您注册成功" with the account and name; its dismissal
// hands the new account to the RegisterDelegate and pops the screen. Every
// failure unlocks the form and says so: a transport failure "注册失败，请重新
// 注册", a refused registration (a non-zero "errcode", or a reply that is no
// registration answer) the reply's "msg", or that text when it has none.
//
// Made with ui::ViewController::make<SVRegisterViewController>(); owned by the
// navigation controller; the delegate is held weakly; the running form
// request reports back through a weak delegate link. Main thread only.

#include <memory>
#include <string>

#include "app/account/RegisterDelegate.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"

namespace net {
class FormDataRequest;
}
namespace ui {
class Button;
}

class SVRegisterViewController : public ui::ViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::AlertViewDelegate,
                                 public net::HttpRequestDelegate {
 public:
  // Shared with the registration service.
  static constexpr const char* kSigningSalt = "5f1c9a0e7b3d42c68e01af97d2b4c35e6a";
  static constexpr const char* kPath = "/Register/RegisterUser";
  static constexpr const char* kCheckTitle = "提示";
  static constexpr const char* kNameMessage = "姓名为2-10个汉字";
  static constexpr const char* kPasswordMessage = "密码为6-16位字母加数字组合";
  static constexpr const char* kRepeatMessage = "两次密码不一致";
  static constexpr const char* kSuccessTitle = "恭喜您注册成功";
  static constexpr const char* kFailedMessage = "注册失败，请重新注册";

  // What the next alert dismissal does.
  enum ScanfNumber { kNothing = 0, kFocusName = 1, kFocusPassword = 2, kFocusRepeat = 3, kHandOver = 4 };

  ~SVRegisterViewController() override;
  std::string className() const override { return "SVRegisterViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The register button: validation, then the request.
  void pressRegister();
  void Man();
  void Woman();
  // The consent box: toggles the consent and the register button.
  void xieyi();
  // Pushes the service terms.
  void xieyishow();
  void pressLeftBtn();

  // The signature of the form for these entries.
  static std::string registrationCode(const std::string& realName, int sex, const std::string& password);

  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  std::shared_ptr<RegisterDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<RegisterDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::TextField>& tmpTextField_realName() const { return tmpTextField_realName_; }
  const std::shared_ptr<ui::TextField>& tmpTextField_passWd() const { return tmpTextField_passWd_; }
  const std::shared_ptr<ui::TextField>& tmpTextField_passWd1() const { return tmpTextField_passWd1_; }
  const std::shared_ptr<ui::Button>& btnBack_man() const { return btnBack_man_; }
  const std::shared_ptr<ui::Button>& btnBack_woman() const { return btnBack_woman_; }
  const std::shared_ptr<ui::Button>& consentBox() const { return consentBox_; }
  const std::shared_ptr<ui::Button>& termsLink() const { return termsLink_; }
  const std::shared_ptr<ui::Button>& btmBack_Login() const { return btmBack_Login_; }
  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  int sex() const { return sex_; }
  bool Bxieyi() const { return Bxieyi_; }
  int scanfNumber() const { return scanfNumber_; }
  const std::string& registeredAccount() const { return registeredAccount_; }

 private:
  std::shared_ptr<ui::TextField> addRow(double top, const std::string& placeholder, const std::string& hint,
                                        bool secure);
  std::shared_ptr<ui::Button> addSexButton(double x, const std::string& title);
  void layoutForm();
  // Shows the alert of the first check that fails; true when all pass.
  bool checkEntries();
  void showCheckAlert(const std::string& message, ScanfNumber next);
  void reportFailure(const std::string& message);
  // On a 480-point-high screen the repeated-password field moves the panel.
  void slidePanelFor(const ui::TextField& field, double top);

  std::weak_ptr<RegisterDelegate> delegate_;
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::TextField> tmpTextField_realName_;
  std::shared_ptr<ui::TextField> tmpTextField_passWd_;
  std::shared_ptr<ui::TextField> tmpTextField_passWd1_;
  std::shared_ptr<ui::Button> btnBack_man_;
  std::shared_ptr<ui::Button> btnBack_woman_;
  std::shared_ptr<ui::Button> consentBox_;
  std::shared_ptr<ui::Button> termsLink_;
  std::shared_ptr<ui::Button> btmBack_Login_;
  std::shared_ptr<net::FormDataRequest> request_;
  int sex_ = 1;
  bool Bxieyi_ = true;
  int scanfNumber_ = kNothing;
  std::string registeredAccount_;
};
