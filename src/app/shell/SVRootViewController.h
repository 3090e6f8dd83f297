#pragma once

// SVRootViewController: the application's root screen (a tab bar controller,
// the only initial screen of the root navigation controller) and its login
// gate. Its five tabs, each in an SVNavRootController, under the custom tab
// bar WTabbar (laid over the platform tab bar):
//   0 "学习书桌"  SVMDHonmeViewController
//   1 "莱帕"      SVKPRecentlyMainViewController
//   2 "通讯录"    SVURContactViewController in its tab mode (3)
//   3 "发现"      SVFDFindViewController
//   4 "我"        SVMSSettingVC
// Every tap on the bar shows the tab's root screen; tapping the chat tab
// again tells its screen (when it is a TabReselectTarget) to scroll to the top. At launch it logs the stored user in again through its own
// SVLoginDataController, or pushes the login screen. It asks for the user's
// schools after a login ("REQUEST_SCHOOL", request 102) and keeps the chosen
// school consistent with them, starts the relation synchronisation on
// "USER_RELATION", closes the school chooser on "SELECT_SCHOOL", removes the
// user's data and shows the login screen on "USER_LOGOUT", and warns of a
// forced logout ("USER_FORCE_LOGOUT") after removing the user's data. After
// each login ("USER_LOGIN") it has the saved location settings applied, polls
// for new friend-zone and class-circle items and makes the friend-zone notice
// store.
//
// Failures of its login data controller end in the alerts below; their
// buttons lead to the login screen (kTagSelect's second button keeps the
// stored user):
//   88888 one button, "温馨提示" / "登陆失败,请重新登陆!"  (code 88888 or 44444)
//   88889 two buttons, "提示" / the error's domain      (signed in, not 101)
//   none  one button, "温馨提示" / "登陆失败,请重新登陆!"  (signed in, 101; an
//         SVFZAlertView whose block holds the controller weakly)
//   210   two buttons, "温馨提示" / "登陆失败,请重新登陆!"  (nobody signed in, 101 or 102)
//   99999 one button, "警告" / the forced-logout text
//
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
#include "app/tabbar/WTabbarDelegate.h"

class SVChainDataController;
class WTabbar;
class SVLoginDataController;
namespace ui {
class NavigationController;
}

class SVRootViewController : public ui::TabBarController,
                             public SVRequestControllerDelegate,
                             public ui::AlertViewDelegate,
                             public SVChainDataControllerDelegate,
                             public WTabbarDelegate {
 public:
  static constexpr long kTagLoginFailed = 88888;
  static constexpr long kTagSelect = 88889;
  static constexpr long kTagNotSignedIn = 210;
  static constexpr long kTagForceLogout = 99999;
  static constexpr const char* kLoginFailedMessage = "登陆失败,请重新登陆!";
  static constexpr const char* kForceLogoutFormat =
      "您的账号于{}在其他地方登录，登录设备是{}。如果不是你本人的操作，你的密码很有可能已泄露，建议前往莱帕网官网修改密码";
  static constexpr int kTabDesk = 0;
  static constexpr int kTabRecently = 1;
  static constexpr int kTabContacts = 2;
  static constexpr int kTabFind = 3;
  static constexpr int kTabMe = 4;

  static constexpr const char* kRequestSchool = "REQUEST_SCHOOL";
  static constexpr const char* kUserForceLogout = "USER_FORCE_LOGOUT";
  static constexpr const char* kUserLogin = "USER_LOGIN";

  static std::shared_ptr<SVRootViewController> create() { return make<SVRootViewController>(); }
  ~SVRootViewController() override;
  std::string className() const override { return "SVRootViewController"; }

  // Registers the observers, then builds the five tabs and the custom bar.
  void init() override;
  // Makes the login data controller, with this screen its delegate.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

  // The login gate, passed once at launch with the application delegate.
  void userLogin(const std::shared_ptr<rt::Object>& sender);
  // Pushes the login screen; any sender but the application delegate first
  // removes the user's data.
  void doHiddenLoginView(const std::shared_ptr<rt::Object>& sender);
  // Ends the user's session data: IM disconnected, records removed, stores
  // released, relation synchronisation detached, relations marked unfetched.
  void removeUserData();

  // "USER_LOGIN": the location work from the saved settings, then the
  // friend zone's new-message watch.
  void doLoginSuccess();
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
  // The custom bar's question before a tab is selected: switches to the tab's
  // root screen and answers yes.
  bool SVToolbar(WTabbar& toolbar, const std::shared_ptr<WTabItem>& button, int buttonIndex) override;
  // The relation synchronisation finished.
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override;

  const std::shared_ptr<SVLoginDataController>& datasController() const { return datasController_; }
  const std::shared_ptr<SVChainDataController>& relationController() const { return relationController_; }
  bool isLogin() const { return isLogin_; }
  const std::shared_ptr<WTabbar>& tabbar() const { return tabbar_; }
  const std::shared_ptr<WTabbar>& wTabbar() const { return tabbar_; }
  const std::shared_ptr<ui::NavigationController>& navDKDesk() const { return navDKDesk_; }
  const std::shared_ptr<ui::NavigationController>& navRTRecently() const { return navRTRecently_; }
  const std::shared_ptr<ui::NavigationController>& navCTRelation() const { return navCTRelation_; }
  const std::shared_ptr<ui::NavigationController>& navFdFind() const { return navFdFind_; }
  const std::shared_ptr<ui::NavigationController>& navSTSetting() const { return navSTSetting_; }
  const std::shared_ptr<ui::ViewController>& recenControl() const { return recenControl_; }
  int lastSelectIndex() const { return lastSelectIndex_; }

 private:
  std::shared_ptr<SVRootViewController> self();
  // The root navigation controller: this screen's, else the application's.
  std::shared_ptr<ui::NavigationController> rootNavigation() const;
  void storeSchools(const RequestResult& result);
  void showLoginScreenFromAlert();
  void buildTabs();
  std::shared_ptr<ui::NavigationController> tabNavigation(int index) const;

  std::shared_ptr<SVLoginDataController> datasController_;
  std::shared_ptr<SVChainDataController> relationController_;
  bool isLogin_ = false;
  std::shared_ptr<WTabbar> tabbar_;
  std::shared_ptr<ui::NavigationController> navDKDesk_;
  std::shared_ptr<ui::NavigationController> navRTRecently_;
  std::shared_ptr<ui::NavigationController> navCTRelation_;
  std::shared_ptr<ui::NavigationController> navFdFind_;
  std::shared_ptr<ui::NavigationController> navSTSetting_;
  std::shared_ptr<ui::ViewController> recenControl_;
  int lastSelectIndex_ = 0;
};
