/*
 * Builds the five-tab root screen and moves it between the signed-in and signed-out states.
 * Notifications, request callbacks and alert answers lead to a few shared steps: start the
 * relation sync, settle the school, or clear the user's data and push the login screen. The view
 * is loaded while the tabs are built, because viewDidLoad creates the datasController_ that the
 * login and school requests use. isLogin_ keeps userLogin from sending another automatic login
 * once the login screen was shown or a sync was started.
 */
#include "app/shell/SVRootViewController.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/alerts/SVFZAlertView.h"
#include "common/alerts/SVMessage.h"
#include "apps/screens/SVMDHonmeViewController.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"
#include "app/tabbar/WTabbar.h"
#include "common/navigation/SVNavRootController.h"
#include "common/navigation/TabReselectTarget.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "friendzone/poll/SVFDNewMessage.h"
#include "friendzone/screens/SVFDFindViewController.h"
#include "location/SVUserInfoSingenton.h"
#include "me/screens/SVMSSettingVC.h"
#include "platform/ui/controllers/TabBar.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "app/account/SVSelectSchoolViewController.h"
#include "app/account/SVUserLoginViewController.h"
#include "app/shell/SVAppDelegate.h"
#include "app/events/SVNotifacationCerter.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/model/SVModels.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/web/WebEngine.h"
#include "relations/chain/SVChainDataController.h"
#include "request/core/SVRequestConnection.h"
#include "request/login/SVLoginDataController.h"
#include "request/login/SVModelSchools.h"
#include "request/session/SVUserController.h"
#include "request/tasks/SVBackGroundTaskManger.h"

namespace {

constexpr long kWrongPasswordCode = 88888;
constexpr long kServerErrorCode = 44444;

std::string currentUserId() { return UserSession::currentUserId().value_or(""); }

// A missing field gives empty text, so the automatic login can pass it on without testing each
// field.
std::string fieldText(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

bool isSignedIn() { return UserSession::currentUserId().has_value(); }

}  // namespace

SVRootViewController::~SVRootViewController() {
  // The observers were added under this object's address, so they must go before the address
  // becomes invalid.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// Works only while a shared_ptr owns the controller, so it cannot be used in the constructor or
// destructor. This is why the observers and delegates are set from init onwards.
std::shared_ptr<SVRootViewController> SVRootViewController::self() {
  return std::static_pointer_cast<SVRootViewController>(shared_from_this());
}

void SVRootViewController::init() {
  ui::TabBarController::init();
  using Handler = std::function<void(SVRootViewController&, const rt::Notification&)>;
  // Each handler receives the controller as an argument and captures nothing, so the table holds
  // no reference that would keep the controller alive. The logout entry passes no sender, which
  // makes doHiddenLoginView clear the user's data.
  const std::vector<std::pair<std::string, Handler>> handlers = {
      {SVNotifacationCerter::kUserLogout, [](auto& root, const auto&) { root.doHiddenLoginView(nullptr); }},
      {kUserLogin, [](auto& root, const auto&) { root.doLoginSuccess(); }},
      {kRequestSchool, [](auto& root, const auto&) { root.doRequestSchool(); }},
      {SVNotifacationCerter::kUserRelation, [](auto& root, const auto&) { root.doUserRelation(); }},
      {SVNotifacationCerter::kSelectSchool, [](auto& root, const auto&) { root.selectSchool(); }},
      {kUserForceLogout, [](auto& root, const auto& note) { root.doForceToLogout(note.userInfo); }},
  };
  std::weak_ptr<SVRootViewController> weak = self();
  for (const auto& [name, handler] : handlers)
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, rt::weakCallback(weak, handler));
  isLogin_ = false;
  buildTabs();
}

void SVRootViewController::buildTabs() {
  auto desk = ui::ViewController::make<SVMDHonmeViewController>();
  navDKDesk_ = SVNavRootController::create(desk);
  desk->setTitle("学习书桌");
  // Loading the view here runs viewDidLoad before the other tabs exist.
  view()->setBackgroundColor(ui::Color::black());

  recenControl_ = ui::ViewController::make<SVKPRecentlyMainViewController>();
  navRTRecently_ = SVNavRootController::create(recenControl_);
  recenControl_->setTitle("莱帕");
  auto contacts = ui::ViewController::make<SVURContactViewController>();
  contacts->type = SVURContactViewController::kTypeTab;
  navCTRelation_ = SVNavRootController::create(contacts);
  contacts->setTitle("通讯录");
  auto find = ui::ViewController::make<SVFDFindViewController>();
  navFdFind_ = SVNavRootController::create(find);
  find->setTitle("发现");
  auto me = ui::ViewController::make<SVMSSettingVC>();
  navSTSetting_ = SVNavRootController::create(me);
  me->setTitle("我");

  // The order here must match the kTab constants, because a button index is used both for
  // setSelectedIndex and for tabNavigation.
  setViewControllers({navDKDesk_, navRTRecently_, navCTRelation_, navFdFind_, navSTSetting_}, true);
  setSelectedIndex(kTabDesk);
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));

  // Added after the view was loaded: viewDidLoad hides the subviews the tab bar has at that time,
  // and this custom bar must not be among them.
  tabbar_ = ui::View::make<WTabbar>(ui::Rect{0, 0, 320, 49});
  tabbar_->setDelegate(std::static_pointer_cast<WTabbarDelegate>(self()));
  tabBar()->addSubview(tabbar_);
  // Lets parts of the custom bar that reach beyond the tab bar's bounds be drawn.
  tabBar()->setClipsToBounds(false);
}

void SVRootViewController::viewDidLoad() {
  ui::TabBarController::viewDidLoad();
  // Code that needs this controller calls view() first, which makes sure this method has run.
  datasController_ = SVLoginDataController::create();
  datasController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(self()));
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  SVVerifyRequest::shareVerifyRequest();
  for (const auto& subview : tabBar()->subviews()) subview->setHidden(true);
}

// Returns nullptr for an index outside the five tabs; SVToolbar uses that to ignore such a button.
std::shared_ptr<ui::NavigationController> SVRootViewController::tabNavigation(int index) const {
  switch (index) {
    case kTabDesk: return navDKDesk_;
    case kTabRecently: return navRTRecently_;
    case kTabContacts: return navCTRelation_;
    case kTabFind: return navFdFind_;
    case kTabMe: return navSTSetting_;
    default: return nullptr;
  }
}

// Selects the tapped tab and takes it back to its first screen. It returns true even for an
// unknown index, in which case the selection stays as it was.
bool SVRootViewController::SVToolbar(WTabbar& toolbar, const std::shared_ptr<WTabItem>& /*button*/, int buttonIndex) {
  if (auto navigation = tabNavigation(buttonIndex)) {
    setSelectedIndex(buttonIndex);
    // Compares with the previous tap, so lastSelectIndex_ may only be updated at the end. Contacts
    // then recent only selects the tab; recent then recent also calls doRootMainViewClick.
    if (buttonIndex == kTabRecently && lastSelectIndex_ == kTabRecently) {
      if (auto recent = std::dynamic_pointer_cast<TabReselectTarget>(recenControl_)) recent->doRootMainViewClick();
    }
    navigation->popToRootViewControllerAnimated(false);
  }
  // Reads the index back from the controller, so the bar shows the tab that is really selected
  // even when the button was unknown.
  toolbar.setSeletedIndex(selectedIndex());
  lastSelectIndex_ = buttonIndex;
  return true;
}

void SVRootViewController::doLoginSuccess() {
  SVUserInfoSingenton::shareUserInfo()->doWorkFromSetting();
  SVFDNewMessage::getInstance()->check();
  SVFDNewMsgNotify::getInstance();
}

void SVRootViewController::viewWillAppear(bool animated) {
  if (auto navigation = rootNavigation()) navigation->setNavigationBarHidden(true, animated);
  ui::TabBarController::viewWillAppear(animated);
}

// Falls back to the delegate's navigation controller when this controller reports none of its own.
// The result can still be nullptr, so callers test it.
std::shared_ptr<ui::NavigationController> SVRootViewController::rootNavigation() const {
  if (auto navigation = navigationController()) return navigation;
  return SVAppDelegate::getNavigationCtl();
}

void SVRootViewController::userLogin(const std::shared_ptr<rt::Object>& sender) {
  // The sign-in kept from the last run goes on: its session begins before
  // the automatic login answers, so the tabs show the user's stores at once.
  SVUserController::SObject()->resumeKeptSession();
  // Without a user the login screen is shown and isLogin_ is set, so a later call does not start
  // an automatic login on top of it.
  const auto userId = UserSession::currentUserId();
  if (!userId) {
    doHiddenLoginView(sender);
    isLogin_ = true;
    return;
  }
  // Done before the isLogin_ test, so the user's database is prepared even when no login request
  // follows.
  SVSqliteMgr::sharedInstance()->createUser(*userId);
  if (isLogin_) return;
  view();  // the login data controller comes with the view
  auto record = SVUserController::SObject()->returnSelectUser();
  // Logs in with the kept user id and password, and names the id as the kind of account.
  datasController_->doRequestLogin(fieldText(record->userId), fieldText(record->password),
                                   SVLoginDataController::Account::kUserId);
}

// Brings the application to the login screen. Any sender other than the delegate, including
// nullptr, first clears the user's data; the launch passes the delegate and so skips that step.
void SVRootViewController::doHiddenLoginView(const std::shared_ptr<rt::Object>& sender) {
  if (!std::dynamic_pointer_cast<SVAppDelegate>(sender)) removeUserData();
  // Reuses the tap handling to take the current tab back to its first screen, then moves the
  // selection to the desk, so the next user does not land on a screen the last one had open.
  if (tabbar_ && SVToolbar(*tabbar_, nullptr, tabbar_->seletedIndex())) {
    tabbar_->setSeletedIndex(kTabDesk);
    setSelectedIndex(kTabDesk);
    // The desk is now the last tab chosen too: a first tap on 莱帕 after the
    // next sign-in selects it rather than counting as a second tap.
    lastSelectIndex_ = kTabDesk;
  }
  auto navigation = rootNavigation();
  if (!navigation) return;
  navigation->pushViewController(ui::ViewController::make<SVUserLoginViewController>(), false);
}

// Ends everything that belongs to the user, in order: connections first, then the relation sync,
// the stored data and the session. It can run twice for one sign-out, as a forced logout calls it
// before the alert and again when the alert is answered, so each step must bear repeating.
void SVRootViewController::removeUserData() {
  SVBackGroundTaskManger::getInstance();
  SVTcpRootOperation::sharedRootOperation()->stop();
  SVKPManager::sharedInstance()->disconnect();
  // The relation sync stops first: what it has still to store is this user's.
  if (relationController_) {
    // The delegate is cleared before the stop, so a result that still arrives cannot mark the
    // relations as fetched.
    relationController_->setDelegate(std::weak_ptr<SVChainDataControllerDelegate>());
    relationController_->stopRequest();
  }
  // Runs while the session still exists, since ending it lets go of the stores.
  SVUserController::SObject()->removeUserDatas();
  // The session's end lets go of the user's managers and stores.
  UserSession::endCurrent();
  // Web pages' cookies and storage were the user's too.
  if (auto engine = ui::WebEngine::installed()) engine->clearWebsiteData();
  SVAppDelegate::sharedAppDelegate()->setHasFetchRelation(false);
}

void SVRootViewController::doRequestSchool() {
  // Loads the view if needed, because datasController_ is created in viewDidLoad.
  view();
  datasController_->doRequestSchool(SVUserController::SObject()->getLoginInfo()->toDictionary());
}

void SVRootViewController::doUserRelation() {
  isLogin_ = true;
  if (!relationController_) relationController_ = SVChainDataController::create();
  // Set on each start and not just at creation, because removeUserData takes the delegate away
  // from a controller that is kept and used again.
  relationController_->setDelegate(std::weak_ptr<SVChainDataControllerDelegate>(self()));
  relationController_->startRequest();
}

void SVRootViewController::refreshUserListOperationRefreshSucceed(
    const std::shared_ptr<UserListRefreshOperation>& /*operation*/) {
  // The mark names the user signed in at this moment, and it keeps later activations from syncing
  // again until the application enters the background.
  SVAppDelegate::sharedAppDelegate()->setHasFetchRelation(true);
}

void SVRootViewController::selectSchool() {
  if (auto navigation = rootNavigation()) navigation->popToRootViewControllerAnimated(true);
}

std::string SVRootViewController::terminalName(std::int64_t terminalType) {
  static constexpr std::array<const char*, 7> kNames = {"PC", "iPhone", "iPad", "AndroidPad", "Android", "Web", "Other"};
  // Types count from 1: 1 gives "PC", 2 gives "iPhone" and 7 gives "Other". 0, 8 and negative
  // values give empty text instead of reading outside the array.
  if (terminalType < 1 || terminalType > static_cast<std::int64_t>(kNames.size())) return "";
  return kNames[static_cast<size_t>(terminalType - 1)];
}

std::string SVRootViewController::forceLogoutMessage(double time, std::int64_t terminalType) {
  const rt::DateFormatter formatter("MM-dd");
  // fmt::runtime moves the format check to run time, so kForceLogoutFormat must fit two text
  // arguments, the date and then the terminal name; a mismatch would throw.
  return fmt::format(fmt::runtime(kForceLogoutFormat), formatter.stringFromDate(rt::Date(time)),
                     terminalName(terminalType));
}

// Builds the message at once and leaves the clearing and the alert to the main queue. The data
// goes before the alert is shown, while the login screen waits for the user's answer.
void SVRootViewController::doForceToLogout(const rt::Json& userInfo) {
  const double time = rt::doubleValue(rt::valueForKey(userInfo, "Time"));
  const auto terminalType = rt::longLongValue(rt::valueForKey(userInfo, "TerminalType"));
  std::string message = forceLogoutMessage(time, terminalType);
  // Held weakly, so a controller destroyed before the queued work runs is not touched.
  std::weak_ptr<SVRootViewController> weak = self();
  rt::mainQueue()->async([weak, message = std::move(message)] {
    auto root = weak.lock();
    if (!root) return;
    root->removeUserData();
    SVMessage::showAlertViewWithTag(kTagForceLogout, "警告", {}, message, root);
  });
}

void SVRootViewController::showReloginUI() {
  std::weak_ptr<SVRootViewController> weak = self();
  // This alert answers through a closure instead of a tag, so it does not pass through
  // alertViewClickedButtonAtIndex. Only button 0 leads to the login screen.
  SVFZAlertView::showWithTitle(
      NSStringExtension::_tr("温馨提示"), kLoginFailedMessage,
      [weak](long buttonIndex) {
        auto root = weak.lock();
        if (root && buttonIndex == 0) root->showLoginScreenFromAlert();
      },
      "确定");
}

void SVRootViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                              const rt::Json& /*userInfo*/, const RequestResult& result) {
  // Only the school reply is handled here; other finished requests are ignored.
  if (!request || request->type() != SVLoginDataController::kRequestSchool) return;
  storeSchools(result);
}

// Stores the schools and makes sure one is chosen. A single school is taken without asking, an
// earlier choice that is still listed is kept, and otherwise the chooser opens. An empty or
// missing list leaves everything as it was.
void SVRootViewController::storeSchools(const RequestResult& result) {
  auto list = result.objectAs<SVModels>();
  if (!list || list->count() == 0) return;
  // A school listed more than once is one school: the list of one school
  // repeated asks nobody to choose.
  SVModels::Items schools;
  std::set<std::string> seen;
  for (const auto& item : list->items()) {
    auto school = std::dynamic_pointer_cast<SVModelSchool>(item);
    // insert reports whether the id is new: ids 7, 7, 9 leave two schools, and 7, 7 leave one.
    // Schools without an id share the empty key, so only the first of them stays. Items that are
    // not schools are kept untested.
    if (!school || seen.insert(school->schoolId ? rt::stringValue(*school->schoolId) : std::string()).second) {
      schools.push_back(item);
    }
  }
  const std::string userId = currentUserId();
  // The list is stored before any choice is made, so it is kept even when the method returns early
  // below.
  SVStoreZoneData().storeDataWithArray(schools, SVStoreZoneData::kSchoolInfo, userId);
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json& chosen = rt::valueForKey(settings, "svSchoolId");

  // The count is taken after duplicates were dropped, so one school listed twice also ends here.
  if (schools.size() == 1) {
    if (auto school = std::dynamic_pointer_cast<SVModelSchool>(schools.front())) {
      SVSelectSchoolViewController::create()->storeDataWithSchool(*school);
    }
    return;
  }
  if (!chosen.is_null()) {
    const int chosenId = rt::intValue(chosen);
    for (const auto& item : schools) {
      auto school = std::dynamic_pointer_cast<SVModelSchool>(item);
      // The earlier choice is still on the list, so nothing changes and nobody is asked. If the
      // loop ends without a match, the chooser opens as if none had been made.
      if (school && school->schoolId && rt::intValue(*school->schoolId) == chosenId) return;
    }
  }
  auto chooser = SVSelectSchoolViewController::create();
  chooser->setType(SVSelectSchoolViewController::kTypeAfterLogin);
  if (auto navigation = rootNavigation()) navigation->pushViewController(chooser, true);
}

// Picks the alert by error code first, then by whether a user is signed in, then by request type.
// A missing error counts as code 0 and a missing request as type 0. With nobody signed in, a
// failure of any type other than user info or school shows nothing.
void SVRootViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                              const rt::Json& /*userInfo*/, const std::optional<rt::Status>& error) {
  const long code = error ? error->code() : 0;
  const std::int32_t type = request ? request->type() : 0;
  // These two codes give the login-failed alert whatever the request was and whether or not a user
  // is signed in.
  if (code == kWrongPasswordCode || code == kServerErrorCode) {
    SVMessage::showAlertViewWithTag(kTagLoginFailed, "温馨提示", {}, kLoginFailedMessage, self());
  } else if (isSignedIn()) {
    // A signed-in user whose information request fails is asked to log in again; other failures
    // show the error's domain text and let the user decide.
    if (type == SVLoginDataController::kRequestUserInfo) {
      showReloginUI();
    } else {
      SVMessage::showDeviceSelectWithTag(kTagSelect, NSStringExtension::_tr("提示"), {}, error ? error->domain() : "",
                                         self());
    }
  } else if (type == SVLoginDataController::kRequestUserInfo || type == SVLoginDataController::kRequestSchool) {
    SVMessage::showDeviceSelectWithTag(kTagNotSignedIn, NSStringExtension::_tr("温馨提示"), {}, kLoginFailedMessage,
                                       self());
  }
}

// The tag tells which alert was answered. The first three lead to the login screen whichever
// button was pressed, while kTagSelect does so for button 0 only and otherwise leaves the user
// signed in.
void SVRootViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  switch (alert.tag()) {
    case kTagNotSignedIn:
    case kTagLoginFailed:
    case kTagForceLogout:
      showLoginScreenFromAlert();
      break;
    case kTagSelect:
      if (buttonIndex == 0) showLoginScreenFromAlert();
      break;
    default:
      break;
  }
}

void SVRootViewController::showLoginScreenFromAlert() {
  // Passing nullptr counts as a sender other than the delegate, so the user's data is cleared
  // before the login screen appears.
  doHiddenLoginView(nullptr);
  // Stops a later userLogin from sending an automatic login while the login screen is in use.
  isLogin_ = true;
}
