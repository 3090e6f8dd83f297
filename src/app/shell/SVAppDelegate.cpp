#include "app/shell/SVAppDelegate.h"

#include <fmt/format.h>

#include "app/account/SVUserLoginViewController.h"
#include "app/events/SVNotifacationCerter.h"
#include "app/shell/SVRootViewController.h"
#include "chat/ChatServices.h"
#include "foundation/FoundationRegistry.h"
#include "friendzone/FriendZoneServices.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/support/SVSharedInstance.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/session/SVKPManager.h"
#include "location/SVUserInfoSingenton.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "relations/RelationsRegistry.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/notice/SVNotificationCenter.h"
#include "request/graph/SVRequestHelper.h"
#include "request/login/SVLoginDataController.h"
#include "request/login/SVModelSchools.h"
#include "request/session/SVUserController.h"

std::shared_ptr<SVAppDelegate> SVAppDelegate::sharedAppDelegate() {
  return SVSharedInstance<SVAppDelegate>::get();
}

std::shared_ptr<ui::NavigationController> SVAppDelegate::getNavigationCtl() {
  auto delegate = SVSharedInstance<SVAppDelegate>::existing();
  return delegate ? delegate->navController() : nullptr;
}

void SVAppDelegate::installAreas() {
  registerFoundationClasses();
  registerRelationsClasses();
  SVModelSchools::registerClasses();
  // The root screen makes the login screen by this name, then runs its init.
  rt::ClassRegistry::shared().registerClass<SVUserLoginViewController>(SVRootViewController::kLoginViewControllerClass);
  installChatStore();
  installFriendZoneServices();
  installLocationServices();
  installRelationNoticeCenter();
  SVUserController::installSessionHooks();
  SVRequestHelper::installGraphSession();
  SVCommonServe::installMainWindowProvider([] { return sharedAppDelegate()->window(); });
  SVLoginDataController::setShellHooks({
      [] { return sharedAppDelegate()->hasFetchRelation(); },
      [](const std::string& name) { SVNotifacationCerter::SObject()->addNotificationWithName(name); },
  });
}

std::string SVAppDelegate::deviceTokenText(std::string_view deviceToken) {
  std::string text;
  text.reserve(deviceToken.size() * 2);
  for (unsigned char byte : deviceToken) text += fmt::format("{:02x}", byte);
  return text;
}

bool SVAppDelegate::didFinishLaunchingWithOptions(const rt::Json& /*launchOptions*/) {
  installAreas();
  SVKPManager::sharedInstance()->initializeWithAppkey(kClientID, kClientKey, kTerminalType);

  window_ = ui::Window::create();
  root_ = SVRootViewController::create();
  navController_ = ui::NavigationController::create(root_);
  navController_->setNavigationBarHidden(true);
  window_->setRootViewController(navController_);
  window_->setBackgroundColor(ui::Color::rgb255(37, 45, 59));

  root_->userLogin(shared_from_this());
  window_->makeKeyAndVisible();
  SVNotifacationCerter::SObject()->addNotificationWithName(SVNotifacationCerter::kStartApp);
  return true;
}

void SVAppDelegate::applicationDidBecomeActive() {
  if (SVKPManager::sharedInstance()->accessToken().empty()) return;
  if (!hasFetchRelation_ && root_) {
    if (auto relations = root_->relationController()) relations->stopRequest();
    root_->doUserRelation();
  }
  SVChatMessageCenter::sharedInstance()->requestQueryMessage();
}

void SVAppDelegate::applicationDidEnterBackground() {
  hasFetchRelation_ = false;
}

void SVAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(std::string_view deviceToken) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setString(kDeviceTokenKey, deviceTokenText(deviceToken));
  defaults.synchronize();
}
