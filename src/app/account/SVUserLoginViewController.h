#pragma once

// SVUserLoginViewController: the sign-in screen. It checks the account (no
// spaces or tabs at the ends, not empty) and the password (no white space at
// the ends, not empty), then runs one login through a new
// SVLoginDataController while the screen shows that it is busy; on the
// profile's arrival it pops itself (showing the root's tab bar again). Every
// failure restores the idle screen and turns the error code into an alert:
// 110006/110007/88888 "您的用户名和密码不匹配，请重新输入" (tag 101), 51 "网络
// 异常，请检查网络", 1314 "用户名不存在,请重新输入", 4 nothing, any other code
// "服务器异常，请重新发送" (tag 103), and a failure without an error a
// two-button alert (tag 100). The login controller's own failures (an unsafe
// user id, a missing profile) show their own texts (tag 103). "注册帐号" opens the registration, whose new
// account comes back through RegisterDelegate.
//
// The clear buttons forget the plain "userId", "password" and "doLoginName"
// defaults and turn "autoDoLogin" to "NO"; the session record is untouched.
// The view slides up 130 points while the keyboard is up.
//
// Made with ui::ViewController::make<SVUserLoginViewController>(); owned by
// the root's navigation controller. Main thread only; the login controller,
// the fields and the notification observers hold it weakly.

#include <memory>
#include <optional>
#include <string>

#include "app/account/RegisterDelegate.h"
#include "common/base/SVUIViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVLoginDataController;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVUserLoginViewController : public SVUIViewController,
                                  public ui::TextFieldDelegate,
                                  public SVRequestControllerDelegate,
                                  public RegisterDelegate,
                                  public ui::AlertViewDelegate {
 public:
  static constexpr double kViewContentOffsetY = 210;
  static constexpr double kKeyboardLift = 130;
  static constexpr long kCycleBackgroundTag = 16;
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kEmptyAccount = "用户名不能为空,请输入用户名";
  static constexpr const char* kEmptyPassword = "密码不能为空，请输入密码";
  static constexpr const char* kMismatch = "您的用户名和密码不匹配，请重新输入";
  static constexpr const char* kNetworkError = "网络异常，请检查网络";
  static constexpr const char* kUnknownUser = "用户名不存在,请重新输入";
  static constexpr const char* kServerError = "服务器异常，请重新发送";
  static constexpr const char* kLoggingIn = "登录...";

  ~SVUserLoginViewController() override;
  std::string className() const override { return "SVUserLoginViewController"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void pressLoginBtn();
  void toRegister();
  void startLogin();
  void recoverUI();
  void showCycleBackGround();
  void hideCycleBackGround();
  void keyboardDidShows();
  void keyboardDidHiddens();

  void passTheUserId(const std::string& userId) override;
  bool textFieldShouldClear(ui::TextField& field) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  const std::shared_ptr<ui::TextField>& userIdTextField() const { return userIdTextField_; }
  const std::shared_ptr<ui::TextField>& passWordTextField() const { return passWordTextField_; }
  const std::shared_ptr<ui::Button>& tmpButton() const { return tmpButton_; }
  const std::shared_ptr<ui::Button>& tmpButton1() const { return tmpButton1_; }
  const std::shared_ptr<ui::Label>& labelLoading() const { return labelLoading_; }
  const std::shared_ptr<ui::ImageView>& imageViewBg() const { return imageViewBg_; }
  const std::shared_ptr<ui::ImageView>& picImageView() const { return picImageView_; }
  const std::shared_ptr<ui::View>& viewContent() const { return viewContent_; }
  const std::shared_ptr<SVLoginDataController>& login() const { return login_; }
  const std::string& userIdData() const { return userIdData_; }
  const std::string& passwordData() const { return passwordData_; }

 private:
  void createLoadingView();
  std::shared_ptr<ui::Label> addCaption(const ui::Rect& frame, const std::string& text);
  std::shared_ptr<ui::TextField> addField(const ui::Rect& frame);
  void showAlert(long tag, const std::string& message, bool asDelegate);
  // Slides the whole view to `y` in 0.25 s.
  void slideViewTo(double y);

  std::shared_ptr<ui::TextField> userIdTextField_;
  std::shared_ptr<ui::TextField> passWordTextField_;
  std::shared_ptr<ui::Button> tmpButton_;
  std::shared_ptr<ui::Button> tmpButton1_;
  std::shared_ptr<ui::Label> labelLoading_;
  std::shared_ptr<ui::ImageView> imageViewBg_;
  std::shared_ptr<ui::ImageView> picImageView_;
  std::shared_ptr<ui::View> viewContent_;
  std::shared_ptr<ui::ImageView> tmpImageView_;
  std::shared_ptr<ui::Label> tmpLabel_;
  std::shared_ptr<ui::Label> tmplabel1_;
  std::shared_ptr<SVLoginDataController> login_;
  std::string userIdData_;
  std::string passwordData_;
};
