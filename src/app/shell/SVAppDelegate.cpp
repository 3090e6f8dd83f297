/*
 * Drives the application from launch through its foreground and background changes. The launch
 * sequence wires the areas before it builds the window, because the root's login gate relies on
 * the session and hooks installed earlier. Later lifecycle calls share two pieces of state: the
 * device's application state, which push handling reads, and relationsFetchedFor_, which decides
 * whether becoming active starts another relation sync. Push callbacks return through weak
 * handlers and are handed on to SVPushNotificationController.
 */
#include "app/shell/SVAppDelegate.h"

#include <cstdlib>

#include "app/account/SVBindPhoneNumberViewController.h"
#include "app/account/SVChangeKeyVC.h"
#include "app/account/SVSelectSchoolViewController.h"
#include "app/events/SVNotifacationCerter.h"
#include "app/events/SVPushNotificationController.h"
#include "app/shell/BackgroundRunner.h"
#include "app/shell/NdUncaughtExceptionHandler.h"
#include "app/shell/SVRootViewController.h"
#include "app/update/SVUpDateVersion.h"
#include "app/welcome/SVKelpaWellcomView.h"
#include "apps/screens/CompetitionResultService.h"
#include "common/CommonScreens.h"
#include "common/navigation/SVNavRootController.h"
#include "drawing/DrawingServices.h"
#include "drawing/screens/DrawingScreens.h"
#include "english/screens/EnglishScreens.h"
#include "location/screens/LocationScreens.h"
#include "platform/device/Application.h"
#include "platform/device/LocationAuthorization.h"
#include "platform/device/PushRegistration.h"
#include "platform/device/UsageStatistics.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/list/SVListDB.h"
#include "chat/ChatServices.h"
#include "chat/screens/ChatScreens.h"
#include "foundation/FoundationRegistry.h"
#include "foundation/session/UserSession.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/support/SharedInstance.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/session/SVKPManager.h"
#include "location/SVUserInfoSingenton.h"
#include "me/screens/MeScreens.h"
#include "me/screens/space/SpaceScreens.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "relations/RelationsRegistry.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/screens/accounts/AccountScreens.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/search/SearchScreens.h"
#include "relations/screens/detail/DetailScreens.h"
#include "relations/notice/SVNotificationCenter.h"
#include "request/graph/SVRequestHelper.h"
#include "request/login/SVLoginDataController.h"
#include "request/login/SVModelSchools.h"
#include "request/session/RequestSession.h"
#include "request/session/SVUserController.h"

std::shared_ptr<SVAppDelegate> SVAppDelegate::sharedAppDelegate() {
  return SharedInstance<SVAppDelegate>::get();
}

std::shared_ptr<ui::NavigationController> SVAppDelegate::getNavigationCtl() {
  // Looks for an existing delegate instead of making one, so asking for the navigation controller
  // too early gives nullptr and callers must check.
  auto delegate = SharedInstance<SVAppDelegate>::existing();
  return delegate ? delegate->navController() : nullptr;
}

namespace {
// A friend-zone author who is a friend, named and pictured from the relation store.
std::optional<friendzone::AuthorProfile> friendZoneAuthorFromLists(long long userId) {
  // An author who is not in the relation store gives nullopt, which is different from a friend
  // whose profile fields are empty.
  auto friendRecord = SVListDB::shareListDB()->queryFriendWithFriendId(std::to_string(userId));
  if (!friendRecord) return std::nullopt;
  const rt::Json record = friendRecord->toDictionary();
  // A null value becomes nullopt rather than empty text, so a missing name or avatar can be told
  // from one stored as "".
  auto text = [&record](const char* key) -> std::optional<std::string> {
    const rt::Json& value = rt::valueForKey(record, key);
    if (value.is_null()) return std::nullopt;
    return rt::stringValue(value);
  };
  return friendzone::AuthorProfile{text("userName"), text("avatar"), text("userRole")};
}

}  // namespace

// Runs first at launch, since the screens and the login gate that follow use what is registered
// here. The class registrations hand over factories only, so none of those three screens is made
// until its factory is called.
void SVAppDelegate::installAreas() {
  registerFoundationClasses();
  registerRelationsClasses();
  SVModelSchools::registerClasses();
  // The add-friend menu opens it by name when no mobile number is bound.
  rt::ClassRegistry::shared().registerClass(BindPhoneScreenInputs::kBindPhone.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVBindPhoneNumberViewController>());
  });
  // The me tab's settings open the school chooser and the password change by name.
  rt::ClassRegistry::shared().registerClass(SchoolChooserInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVSelectSchoolViewController>());
  });
  rt::ClassRegistry::shared().registerClass(ChangePasswordInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVChangeKeyVC>());
  });
  installChatStore();
  registerCommonScreens();
  registerChatScreens();
  installFriendZoneServices();
  // Gives the friend zone its lookup as a function, so its parser can use relation data through
  // this one call.
  SVFZParseController::setFriendLookup(friendZoneAuthorFromLists);
  registerFriendZoneScreens();
  installLocationServices();
  installDrawingBoard();
  installDrawingScreens();
  installAppsServices();
  installRelationNoticeCenter();
  registerContactsScreens();
  registerSearchScreens();
  registerAccountScreens();
  registerDetailScreens();
  registerMeScreens({[](const std::string& event) { SVNotifacationCerter::SObject()->addNotificationWithName(event); }});
  registerSpaceScreens();
  // The study desk's tile opens the English module's entry and containers by name.
  registerEnglishScreens();
  // The study desk's location tile opens the child-location home by name.
  registerLocationScreens();
  // The hook finds the delegate when it is called rather than capturing it, so it holds no
  // reference that would keep an old instance alive.
  installRelationShellHooks({[](bool fetched) { sharedAppDelegate()->setHasFetchRelation(fetched); }});
  // Comes after the class factories and store makers are installed, so that a session resumed here
  // finds them in place.
  SVUserController::SObject()->resumeKeptSession();
  SVRequestHelper::installGraphSession();
  // The window is read at each call. It does not exist yet when this provider is installed at
  // launch.
  SVCommonServe::installMainWindowProvider([] { return sharedAppDelegate()->window(); });
  SVLoginDataController::setShellHooks({
      [] { return sharedAppDelegate()->hasFetchRelation(); },
      [](const std::string& name) { SVNotifacationCerter::SObject()->addNotificationWithName(name); },
  });
}

std::string SVAppDelegate::deviceTokenText(std::string_view deviceToken) {
  const std::string description = SVPushNotificationController::deviceTokenDescription(deviceToken);
  // Guards the subtraction below: size() - 2 would wrap around for a shorter text. An empty token
  // gives "<>", which passes and yields "".
  if (description.size() < 2) return "";
  std::string text;
  // Drops the "<" and ">" by position; the loop then removes the blanks between groups, so
  // "<01020304 05>" becomes "0102030405".
  for (char c : description.substr(1, description.size() - 2)) {
    if (c != ' ' && c != '\t' && c != '\n') text += c;
  }
  return text;
}

namespace {

// Reads the leading number only: "8.4.1" gives 8.4 and "10.3" gives 10.3, so versions compare as
// numbers and not as text. Text without a leading number gives 0 and takes the path for older
// systems.
double systemVersionNumber() { return std::strtod(device::Application::shared().systemVersion().c_str(), nullptr); }

}  // namespace

bool SVAppDelegate::willFinishLaunchingWithOptions(const rt::Json& /*launchOptions*/) { return true; }

void SVAppDelegate::startPlatformServices() {
  auto& app = device::Application::shared();
  if (systemVersionNumber() >= 8) {
    app.setIdleTimerDisabled(true);
    auto& location = device::LocationAuthorization::shared();
    location.requestAlwaysAuthorization();
    location.requestWhenInUseAuthorization();
  }
  auto& statistics = device::UsageStatistics::defaultInstance();
  statistics.setEnabledLogCrashes(true);
  statistics.setChannelId(kStatisticsChannel);
  statistics.setLogStrategy(0);
  statistics.setLogSendInterval(1);
  statistics.setSendsOnlyOverWifi(false);
  statistics.setSessionResumeInterval(30);
  // Starts the kit last, so that the channel, log and session settings above are already set when
  // it begins.
  statistics.startWithAppId(kStatisticsAppId);
}

void SVAppDelegate::registerForRemoteNotifications() {
  auto& push = device::PushRegistration::shared();
  // The push registration is shared and keeps these handlers, so they hold the delegate weakly and
  // do nothing once it is gone. shared_from_this needs the delegate to be owned by a shared_ptr
  // already.
  std::weak_ptr<SVAppDelegate> weak = std::static_pointer_cast<SVAppDelegate>(shared_from_this());
  // The handlers are set before either registration call below, so an answer that comes at once
  // still has a receiver.
  push.setHandlers({
      [weak](const std::string& token) {
        if (auto app = weak.lock()) app->didRegisterForRemoteNotificationsWithDeviceToken(token);
      },
      [weak](const rt::Status& error) {
        if (auto app = weak.lock()) app->didFailToRegisterForRemoteNotificationsWithError(error);
      },
      [weak](const rt::Json& userInfo) {
        if (auto app = weak.lock()) app->didReceiveRemoteNotification(userInfo);
      },
  });
  constexpr unsigned kBadgeSoundAlert =
      device::kNotificationTypeBadge | device::kNotificationTypeSound | device::kNotificationTypeAlert;
  // From version 8 the alert types and the remote registration are two separate calls; below it
  // one call carries both.
  if (systemVersionNumber() >= 8.0) {
    push.registerUserNotificationSettings(kBadgeSoundAlert);
    push.registerForRemoteNotifications();
  } else {
    push.registerForRemoteNotificationTypes(kBadgeSoundAlert);
  }
}

// The order matters. Areas come before everything that uses their hooks, the IM identity is set
// before the login gate may start a session, and the window and navigation controller exist before
// that gate may push the login screen.
bool SVAppDelegate::didFinishLaunchingWithOptions(const rt::Json& /*launchOptions*/) {
  installAreas();
  startPlatformServices();
  SVKPManager::sharedInstance()->initializeWithAppkey(kClientID, kClientKey, kTerminalType);
  NdUncaughtExceptionHandler::setDefaultHandler();
  registerForRemoteNotifications();
  // Stands outside the version test in startPlatformServices, so the idle timer is turned off
  // below version 8 too.
  device::Application::shared().setIdleTimerDisabled(true);

  window_ = ui::Window::create();
  root_ = SVRootViewController::create();
  navController_ = SVNavRootController::create(root_);
  navController_->setNavigationBarHidden(true);
  window_->setRootViewController(navController_);
  window_->setBackgroundColor(ui::Color::whiteColor());
  window_->setBackgroundColor(ui::Color::rgb255(37, 45, 59));

  // Passing the delegate as sender tells the root that this is the launch: if nobody is signed in,
  // it shows the login screen without clearing user data first. navController_ must be set by now,
  // because the root may fall back to it for the push.
  root_->userLogin(shared_from_this());
  window_->makeKeyAndVisible();
  SVUserInfoSingenton::shareUserInfo()->doWorkFromSetting();
  SVNotifacationCerter::SObject()->addNotificationWithName(SVNotifacationCerter::kStartApp);
  return true;
}

bool SVAppDelegate::hasFetchRelation() const {
  // The first test is needed because two empty optionals compare equal: with nobody signed in and
  // nothing fetched, the comparison alone would answer true.
  return relationsFetchedFor_ && relationsFetchedFor_ == UserSession::currentUserId();
}

void SVAppDelegate::setHasFetchRelation(bool fetched) {
  // Setting true while nobody is signed in stores nullopt, so the answer stays false.
  relationsFetchedFor_ = fetched ? UserSession::currentUserId() : std::nullopt;
}

void SVAppDelegate::applicationDidBecomeActive() {
  device::Application::shared().setApplicationState(device::ApplicationState::Active);
  // The stored object doubles as the mark that the check has run, so later activations skip it.
  if (!kelpaUpdateVersion_) {
    kelpaUpdateVersion_ = SVUpDateVersion::create();
    kelpaUpdateVersion_->UpDate();
  }
  showWelcomeIfVersionChanged();
  // The relation sync and the message query below need the access token; the update check and
  // welcome pages above do not.
  if (!RequestSession::hasAccessToken()) return;
  // The mark is cleared on entering the background, so coming back from there syncs again, while a
  // short loss of focus without it does not.
  if (!hasFetchRelation() && root_) {
    // Stops a sync that may still be running before doUserRelation starts one on the same
    // controller. There is no controller until the first sync.
    if (auto relations = root_->relationController()) relations->stopRequest();
    root_->doUserRelation();
  }
  SVChatMessageCenter::sharedInstance()->requestQueryMessage();
}

void SVAppDelegate::showWelcomeIfVersionChanged() {
  auto& defaults = rt::UserDefaults::standard();
  const std::string version = rt::Bundle::main().version();
  if (defaults.stringForKey(kWelcomeVersionKey) == version) return;
  // The version is recorded before the view is made, so later activations of the same version
  // return at the test above.
  defaults.setString(kWelcomeVersionKey, version);
  defaults.synchronize();
  if (!window_) return;
  auto welcome = ui::View::make<SVKelpaWellcomView>(window_->bounds());
  welcome->setBackgroundColor(ui::Color::clear());
  window_->addSubview(welcome);
}

void SVAppDelegate::applicationWillResignActive() {
  device::Application::shared().setApplicationState(device::ApplicationState::Inactive);
}

void SVAppDelegate::applicationDidEnterBackground() {
  device::Application::shared().setApplicationState(device::ApplicationState::Background);
  device::UsageStatistics::defaultInstance().applicationDidEnterBackground(rt::Date::now().timeIntervalSince1970());
  // Makes the next activation fetch the relations again, since they may change while the
  // application is away.
  setHasFetchRelation(false);
}

void SVAppDelegate::applicationWillEnterForeground() {
  // The state stays inactive until applicationDidBecomeActive. A notification delivered in between
  // therefore counts as the one that opened the application, which is what responsePushMessage
  // tests for.
  device::Application::shared().setApplicationState(device::ApplicationState::Inactive);
  device::UsageStatistics::defaultInstance().applicationWillEnterForeground(rt::Date::now().timeIntervalSince1970());
  // Clears the holding flag, which lets a running hold() return and end its background task.
  // Without a hold this changes nothing.
  BackgroundRunner::shared().stop();
}

void SVAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(std::string_view deviceToken) {
  SVPushNotificationController::SObject()->setDeviceToken(deviceToken);
  auto& defaults = rt::UserDefaults::standard();
  // Kept apart from the session's copy that setDeviceToken writes. Both start from the same
  // description, so they hold the same hex digits.
  defaults.setString(kDeviceTokenKey, deviceTokenText(deviceToken));
  defaults.synchronize();
}

void SVAppDelegate::didFailToRegisterForRemoteNotificationsWithError(const rt::Status& error) {
  SVPushNotificationController::SObject()->failToRegisterRemote(error);
}

void SVAppDelegate::didReceiveRemoteNotification(const rt::Json& userInfo) {
  SVPushNotificationController::SObject()->responsePushMessage(userInfo);
}
