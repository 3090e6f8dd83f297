#pragma once

// SVRootViewController: the application's root screen (a tab bar controller,
// the only initial screen of the root navigation controller) and its login
// gate. At launch it logs the stored user in again through its own
// SVLoginDataController, or pushes the login screen. It asks for the user's
// schools after a login ("REQUEST_SCHOOL", request 102) and keeps the chosen
// school consistent with them, starts the relation synchronisation on
// "USER_RELATION", closes the school chooser on "SELECT_SCHOOL", removes the
// user's data and shows the login screen on "USER_LOGOUT", and warns of a
// forced logout ("USER_FORCE_LOGOUT") after removing the user's data.
//
// Failures of its login data controller end in the alerts below; their
// buttons lead to the login screen (kTagSelect's second button keeps the
// stored user):
//   88888 one button, "温馨提示" / "登陆失败,请重新登陆!"  (code 88888 or 44444)
//   88889 two buttons, "提示" / the error's domain      (signed in, not 101)
//   0     one button, "温馨提示" / "登陆失败,请重新登陆!"  (signed in, 101)
//   210   two buttons, "温馨提示" / "登陆失败,请重新登陆!"  (nobody signed in, 101 or 102)
//   99999 one button, "警告" / the forced-logout text
//
// The login screen is made by class name ("SVUserLoginViewController" in
// rt::ClassRegistry, then init()); without that class nothing is pushed.
// Made by create() (registers its observers); owned by the root navigation
// controller; main thread only (the forced-logout notification may come on
// another queue and is moved to the main queue).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/modal/AlertView.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "request/user/UserListRefreshOperation.h"

class SVChainDataController;
class SVLoginDataController;
namespace ui {
class NavigationController;
}

class SVRootViewController : public ui::TabBarController,
                             public SVRequestControllerDelegate,
                             public ui::AlertViewDelegate,
                             public SVChainDataControllerDelegate {
 public:
  static constexpr long kTagLoginFailed = 88888;
  static constexpr long kTagSelect = 88889;
  static constexpr long kTagNotSignedIn = 210;
  static constexpr long kTagForceLogout = 99999;
  static constexpr long kTagRelogin = 0;
  static constexpr const char* kLoginFailedMessage = "登陆失败,请重新登陆!";
  static constexpr const char* kForceLogoutFormat =
      "您的账号于{}在其他地方登录，登录设备是{}。如果不是你本人的操作，你的密码很有可能已泄露，建议前往莱帕网官网修改密码";
  static constexpr const char* kLoginViewControllerClass = "SVUserLoginViewController";

  static constexpr const char* kRequestSchool = "REQUEST_SCHOOL";
  static constexpr const char* kUserForceLogout = "USER_FORCE_LOGOUT";

  static std::shared_ptr<SVRootViewController> create() { return make<SVRootViewController>(); }
  ~SVRootViewController() override;
  std::string className() const override { return "SVRootViewController"; }

  // Registers the observers.
  void init() override;
  // Makes the login data controller, with this screen its delegate.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The login gate, passed once at launch with the application delegate.
  void userLogin(const std::shared_ptr<rt::Object>& sender);
  // Pushes the login screen; any sender but the application delegate first
  // removes the user's data.
  void doHiddenLoginView(const std::shared_ptr<rt::Object>& sender);
  // Ends the user's session data: IM disconnected, records removed, stores
  // released, relation synchronisation detached, relations marked unfetched.
  void removeUserData();

  void doRequestSchool();
  void doUserRelation();
  void selectSchool();
  // Reads "Time" (seconds since 1970) and "TerminalType" where it arrives.
  void doForceToLogout(const rt::Json& userInfo);
  // "MM-dd" of the time in the device zone, and the terminal's name.
  static std::string forceLogoutMessage(double time, std::int64_t terminalType);
  // "PC", "iPhone", ... "Other" for 1 to 7; "" otherwise.
  static std::string terminalName(std::int64_t terminalType);
  void showReloginUI();

  // Results of the login data controller.
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  // The relation synchronisation finished.
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override;

  const std::shared_ptr<SVLoginDataController>& datasController() const { return datasController_; }
  const std::shared_ptr<SVChainDataController>& relationController() const { return relationController_; }
  bool isLogin() const { return isLogin_; }

 private:
  std::shared_ptr<SVRootViewController> self();
  // The root navigation controller: this screen's, else the application's.
  std::shared_ptr<ui::NavigationController> rootNavigation() const;
  void storeSchools(const RequestResult& result);
  void showLoginScreenFromAlert();

  std::shared_ptr<SVLoginDataController> datasController_;
  std::shared_ptr<SVChainDataController> relationController_;
  bool isLogin_ = false;
};
