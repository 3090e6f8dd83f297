#include "app/shell/SVRootViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/alerts/SVMessage.h"
#include "app/account/SVSelectSchoolViewController.h"
#include "app/shell/SVAppDelegate.h"
#include "app/events/SVNotifacationCerter.h"
#include "app/tabbar/WTabbar.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/SVConlectionStatus.h"
#include "common/navigation/SVNavRootController.h"
#include "foundation/session/UserSession.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebEngine.h"
#include "platform/ui/web/WebPage.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "location/SVUserInfoSingenton.h"
#include "me/screens/settings/SVMSSubSettingVC.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/time/TimeZone.h"
#include "request/core/SVRequestConnection.h"
#include "request/login/SVLoginDataController.h"
#include "request/login/SVModelSchools.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/request/RequestTestSupport.h"

namespace {

using shell_test::topIsLoginScreen;

// The root screen at the bottom of a navigation stack, as the application builds it.
class RootFixture {
 public:
  // The root goes into a stack at once, because the login screen and the chooser are pushed onto
  // the stack it belongs to. These two members are its lasting owners: once both are reset, the
  // controller expires.
  RootFixture() {
    root = SVRootViewController::create();
    navigation = ui::NavigationController::create(root);
  }
  // Builds a request that carries only its type. Nothing is sent; the failure handler reads the
  // type to tell which request went wrong.
  static std::shared_ptr<SVRequestConnection> requestOfType(std::int32_t type) {
    auto request = std::make_shared<SVRequestConnection>();
    request->setType(type);
    return request;
  }
  std::shared_ptr<SVRootViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
};

class SVRootViewControllerTest : public ::testing::Test, public RootFixture {};

TEST_F(SVRootViewControllerTest, LaunchWithoutStoredUserPushesLoginScreenAtOnce) {
  // The login screen is checked without draining the loop, so the push must be done when this call
  // returns.
  root->userLogin(SVAppDelegate::sharedAppDelegate());
  EXPECT_TRUE(topIsLoginScreen(navigation));
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  // True although no user is stored, so this flag must not be read as "somebody is signed in".
  EXPECT_TRUE(root->isLogin());
  EXPECT_NE(root->datasController(), nullptr);
}

TEST_F(SVRootViewControllerTest, LoginFailuresShowTheirAlerts) {
  struct Case {
    const char* name;
    bool signedIn;
    std::int32_t type;  // 0: the IM login, which reports without request
    // Empty for a failure that brings no error; the request's type and the sign-in state alone
    // then decide.
    std::optional<rt::Status> error;
    long tag;  // -1: no alert
    const char* title;
    const char* message;
    std::vector<std::string> buttons;
  };
  // Declared ahead of the table because its rows keep pointers into this string through c_str();
  // it has to outlive them.
  const std::string failed = SVRootViewController::kLoginFailedMessage;
  // In these rows the error code is looked at first. Codes 88888 and 44444 give the fixed text
  // under tag 88888 with one button; 1314 and 99999 give the error's own message under tag 88889
  // with two. With code 5 or no error the request type and the sign-in state decide: profile and
  // school requests with nobody signed in give tag 210, the profile request with a user gives the
  // relogin alert with tag 0, and another request gives no alert.
  const std::vector<Case> cases = {
      {"wrong password", true, 0, rt::Status::Error("密码错误,请重新输入", 88888, ""), 88888, "温馨提示",
       failed.c_str(), {"确定"}},
      {"server error, nobody signed in", false, 0, rt::Status::Error("服务器错误,请稍后再试", 44444, ""), 88888,
       "温馨提示", failed.c_str(), {"确定"}},
      {"unknown user", true, 0, rt::Status::Error("用户名不存在,请重新输入", 1314, ""), 88889, "提示",
       "用户名不存在,请重新输入", {"确定", "取消"}},
      {"school list", true, 102, rt::Status::Error("服务器出错", 99999, ""), 88889, "提示", "服务器出错",
       {"确定", "取消"}},
      {"profile, signed in", true, 101, rt::Status::Error("x", 5, ""), 0, "温馨提示", failed.c_str(), {"确定"}},
      {"profile, nobody signed in", false, 101, std::nullopt, 210, "温馨提示", failed.c_str(), {"取消", "确定"}},
      {"school list, nobody signed in", false, 102, rt::Status::Error("x", 5, ""), 210, "温馨提示", failed.c_str(),
       {"取消", "确定"}},
      {"other request, nobody signed in", false, 0, rt::Status::Error("x", 5, ""), -1, "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signedIn) shell_test::signInRecord("1001");
    // Type 0 is passed on as a null request, which is how a failed IM login reports.
    root->failedRequestDatas(c.type ? requestOfType(c.type) : nullptr, nullptr, c.error);
    auto alert = ui::AlertView::topVisibleAlert();
    // This row may skip the clean-up at the end of the loop, since it signs nobody in and raises
    // no alert.
    if (c.tag < 0) {
      EXPECT_EQ(alert, nullptr);
      continue;
    }
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), c.tag);
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->buttonTitles(), c.buttons);
    if (c.tag == 0) {
      EXPECT_EQ(alert->className(), "SVFZAlertView") << "the relogin alert answers its own block";
    } else {
      EXPECT_EQ(alert->delegate().get(), static_cast<ui::AlertViewDelegate*>(root.get()));
    }
    // Taken down without animation, so that the next row's topVisibleAlert can't find this row's
    // alert.
    alert->dismissWithClickedButtonIndex(0, false);
    // Both the stored user data and the running session are ended, so the next row starts signed
    // out unless it signs a user in itself.
    SVUserController::SObject()->removeUserDatas();
    UserSession::endCurrent();
  }
}

TEST_F(SVRootViewControllerTest, AlertButtonsLeadToLoginScreenExceptCancelOfTheQuestion) {
  struct Case {
    long tag;
    const char* button;
    bool loginScreen;
  };
  // Only the cancel button of tag 88889 leaves everything as it is. The cancel of tag 210, the
  // alert that comes up when nobody is signed in, goes to the login screen just like its other
  // button.
  const std::vector<Case> cases = {
      {88888, "确定", true}, {88889, "确定", true}, {88889, "取消", false}, {210, "取消", true},
      {210, "确定", true},  {99999, "确定", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + " " + c.button);
    shell_test::signInRecord("1001");
    SVAppDelegate::sharedAppDelegate()->setHasFetchRelation(true);
    // Takes away the login screen the previous round may have pushed, so the check below speaks
    // only of this round's button.
    navigation->popToRootViewControllerAnimated(false);
    // Tags 88889 and 210 belong to the alerts with two buttons. The one-button form has no cancel,
    // so tapping it in those rows would fail.
    auto alert = c.tag == 88889 || c.tag == 210 ? SVMessage::showDeviceSelectWithTag(c.tag, "t", {}, "m", root)
                                                : SVMessage::showAlertViewWithTag(c.tag, "t", {}, "m", root);
    ASSERT_TRUE(alert->tapButtonWithTitle(c.button));
    EXPECT_EQ(topIsLoginScreen(navigation), c.loginScreen);
    // A sign-out is seen in three places at once: the top screen, the current user and the fetched
    // flag. After the cancel that stays, all three are unchanged.
    EXPECT_EQ(UserSession::currentUserId().has_value(), !c.loginScreen)
        << "going to the login screen removes the user's data";
    EXPECT_EQ(SVAppDelegate::sharedAppDelegate()->hasFetchRelation(), !c.loginScreen);
  }
  rt::RunLoop::main().drain();
}

// The relations fetched are the signed-in user's: a late word of the signed-out
// user's sync (it comes after the sign-out) does not spare the next user's.
TEST_F(SVRootViewControllerTest, RelationsFetchedForOneUserCountForNoOther) {
  auto app = SVAppDelegate::sharedAppDelegate();
  shell_test::signInRecord("1001");
  app->setHasFetchRelation(true);
  EXPECT_TRUE(app->hasFetchRelation());
  root->removeUserData();
  EXPECT_FALSE(app->hasFetchRelation());
  app->setHasFetchRelation(true);  // the first user's sync, stopped, reporting late
  shell_test::signInRecord("1002");
  EXPECT_FALSE(app->hasFetchRelation()) << "the second user's relations are still to be fetched";
  // Raised while 1002 is signed in, the flag counts again, so the sign-out did not switch it off
  // for good.
  app->setHasFetchRelation(true);
  EXPECT_TRUE(app->hasFetchRelation());
  root->removeUserData();
  rt::RunLoop::main().drain();
}

TEST_F(SVRootViewControllerTest, ReloginAlertLeadsToLoginScreenAndHoldsTheControllerWeakly) {
  shell_test::signInRecord("1001");
  SVAppDelegate::sharedAppDelegate()->setHasFetchRelation(true);
  // Type 101 with a signed-in user and a code that has no alert of its own leads to the relogin
  // alert.
  root->failedRequestDatas(requestOfType(101), nullptr, rt::Status::Error("x", 5, ""));
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->className(), "SVFZAlertView");
  EXPECT_EQ(alert->title(), "温馨提示");
  EXPECT_EQ(alert->message(), SVRootViewController::kLoginFailedMessage);
  EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
  // Showing the alert does not move the user yet; only its button does.
  EXPECT_FALSE(topIsLoginScreen(navigation));
  ASSERT_TRUE(alert->tapButtonWithTitle("确定"));
  EXPECT_TRUE(topIsLoginScreen(navigation));
  EXPECT_FALSE(UserSession::currentUserId().has_value()) << "the user's data is removed first";
  EXPECT_FALSE(SVAppDelegate::sharedAppDelegate()->hasFetchRelation());
  rt::RunLoop::main().drain();

  // The alert does not keep the controller alive.
  root->showReloginUI();
  // This pointer keeps the alert alive on its own after the controller is gone, so its button can
  // still be tapped.
  auto pending = ui::AlertView::topVisibleAlert();
  ASSERT_NE(pending, nullptr);
  std::weak_ptr<SVRootViewController> weak = root;
  // Both owners have to go, since the navigation stack holds the root as well. That the controller
  // then expires while the alert is still up shows that the alert's block refers to it weakly.
  navigation.reset();
  root.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(pending->tapButtonWithTitle("确定")) << "a tap after the controller went away does nothing";
  rt::RunLoop::main().drain();
}

// A successful login, against the back-end stand-in.
class RootLoginTest : public request_test::StandInTest, public RootFixture {};

TEST_F(RootLoginTest, LoginStartsTheLocationSettingsAndPollsForNewFriendZoneItems) {
  // The root screen was made in the fixture's constructor, before SetUp and this body ran, so it
  // is already there to hear the login posted below.
  signIn();
  // Both routes are in place before the login is posted, because the polls start from that event.
  // The "2" in this reply is the value expected to come back in the notification.
  server->addApiRoute("GET", "/friendscircle/querynewmsg",
                      [](backend::ApiCall&) { return backend::ApiReply::ok({{"existNewMsg", "2"}}); });
  server->addApiRoute("POST", "/v2/t/new", [](backend::ApiCall&) { return backend::ApiReply::ok(); });
  std::vector<rt::Json> dots;
  // The address of the list serves as the observer's key, and the block writes into that same
  // list.
  rt::NotificationCenter::defaultCenter().addObserver(
      &dots, "EVENT_NEW_FZMSG_NOTIFY", nullptr, [&dots](const rt::Notification& note) { dots.push_back(note.userInfo); });
  // Stopped before the login, so the second that delays the location start can't run out while the
  // replies are awaited.
  rt::Clock::shared().setManual(true);

  rt::NotificationCenter::defaultCenter().postNotificationName("USER_LOGIN");
  ASSERT_TRUE(pumpUntil([&] { return dots.size() >= 2; }));
  EXPECT_EQ(dots.back(), "2");
  // Waits for four requests and then compares the complete list, so an unexpected fifth one logged
  // by then fails the test too.
  ASSERT_TRUE(pumpUntil([&] { return server->log().entries().size() >= 4; }));
  std::vector<std::string> paths;
  for (const auto& call : server->log().entries()) paths.push_back(call.path);
  // The order in which the requests reach the server is not part of what is checked; sorting makes
  // the comparison independent of it.
  std::sort(paths.begin(), paths.end());
  // The friend zone's and the class circle's polls, and the study desk's two app lists.
  EXPECT_EQ(paths, (std::vector<std::string>{"/friendscircle/querynewmsg", "/v2/appsystem/client/getNewAddApps",
                                             "/v2/appsystem/client/getSchoolRecommendApp", "/v2/t/new"}));

  auto location = SVUserInfoSingenton::shareUserInfo();
  EXPECT_FALSE(location->engineStarted());
  rt::Clock::shared().advance(std::chrono::seconds(1));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(location->engineStarted());
  // Removed while the list still exists, since the block holds a reference to it.
  rt::NotificationCenter::defaultCenter().removeObserver(&dots);
}

TEST_F(SVRootViewControllerTest, ForcedLogoutRemovesDataThenWarnsWithDateAndTerminal) {
  // 2015-02-28 10:00 in Shanghai.
  const double time = 1425088800;
  // Type 7 has the name "Other", while 8 lies past the known types and gives an empty name; the
  // message is still built, with nothing between "是" and the full stop.
  const std::vector<std::pair<int, std::string>> terminals = {
      {1, "PC"}, {2, "iPhone"}, {3, "iPad"}, {4, "AndroidPad"}, {5, "Android"}, {6, "Web"}, {7, "Other"}, {8, ""},
  };
  for (const auto& [type, name] : terminals) {
    SCOPED_TRACE(type);
    shell_test::signInRecord("1001");
    rt::NotificationCenter::defaultCenter().postNotificationName("USER_FORCE_LOGOUT", nullptr,
                                                                 {{"Time", time}, {"TerminalType", type}});
    EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr) << "the warning comes on the main queue";
    rt::RunLoop::main().drain();

    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 99999);
    EXPECT_EQ(alert->title(), "警告");
    // The date is shown as month and day only: 1425088800 becomes "02-28".
    EXPECT_EQ(alert->message(), "您的账号于02-28在其他地方登录，登录设备是" + name +
                                    "。如果不是你本人的操作，你的密码很有可能已泄露，建议前往莱帕网官网修改密码");
    EXPECT_FALSE(UserSession::currentUserId().has_value()) << "removed before any answer";
    EXPECT_FALSE(topIsLoginScreen(navigation)) << "the login screen waits for the button";
    // Clears the screen for the next round, whose first check expects no alert before the loop
    // turns.
    alert->dismissWithClickedButtonIndex(0, false);
  }
}

// Counts what the shell asks of the web engine; makes no pages.
class CountingWebEngine : public ui::WebEngine {
 public:
  std::unique_ptr<ui::WebPage> createPage(const std::weak_ptr<ui::WebPageClient>&, ui::Size) override {
    return nullptr;
  }
  void clearWebsiteData() override { ++clears; }
  int clears = 0;
};

TEST_F(SVRootViewControllerTest, AppEventsPopChooserAndLogOut) {
  // Installed in place of the process's web engine, so that clearing the website data can be
  // counted without a real browser behind it.
  auto engine = std::make_shared<CountingWebEngine>();
  ui::WebEngine::install(engine);
  shell_test::signInRecord("1001");
  navigation->pushViewController(SVSelectSchoolViewController::create(), false);
  SVNotifacationCerter::SObject()->addNotificationWithName("SELECT_SCHOOL");
  rt::RunLoop::main().drain();
  // Only the root is left: the event closed the chooser, and at this point no website data has
  // been cleared.
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  EXPECT_EQ(engine->clears, 0);
  SVNotifacationCerter::SObject()->addNotificationWithName("USER_LOGOUT");
  // The loop is not drained after the logout event, so the login screen, the user's removal and
  // the web clearing must all be done when the event call returns.
  EXPECT_TRUE(topIsLoginScreen(navigation));
  EXPECT_FALSE(UserSession::currentUserId().has_value());
  EXPECT_EQ(engine->clears, 1) << "the signed-out user's web cookies and storage go";
  // The engine is process-wide; taking this one out keeps it from serving the tests that follow.
  ui::WebEngine::install(nullptr);
}

TEST_F(SVRootViewControllerTest, TheSettingsLogoutSignsOutThroughTheEventBus) {
  SVAppDelegate::installAreas();
  shell_test::signInRecord("1001");
  auto settings = ui::ViewController::make<SVMSSubSettingVC>();
  navigation->pushViewController(settings, false);
  rt::RunLoop::main().drain();
  // This sheet was made here and not by the settings screen, so an answer to it must not sign
  // anybody out, whatever button index it brings.
  settings->actionSheetClickedButtonAtIndex(*ui::ActionSheet::create("", nullptr, "否", "是"), 0);
  EXPECT_TRUE(UserSession::currentUserId().has_value()) << "only the settings' own sheet counts";

  (void)settings->view();  // no window here: load the list by hand
  ASSERT_TRUE(settings->mainTableView());
  // Row 0 of section 3 is the sign-out row. Tapping it doesn't sign out yet but opens the sheet
  // whose "是" does.
  ASSERT_TRUE(settings->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 3)));
  auto sheets = ui::ActionSheet::visibleSheets();
  // Exactly one sheet is visible, because the foreign one above was created but never shown.
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_TRUE(sheets[0]->tapButtonWithTitle("是"));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(topIsLoginScreen(navigation));
  EXPECT_FALSE(UserSession::currentUserId().has_value());
}

// The root screen in a window, driven by touches on its tab bar.
class SVRootTabsTest : public ::testing::Test {
 protected:
  // Puts the given root into an outer stack with its bar hidden and that stack into a key window,
  // then drains so that pending view work is done before the first touch. The touch simulator is
  // bound to the window, so each call makes a new one, and a test may call this again for a fresh
  // screen.
  void show(const std::shared_ptr<SVRootViewController>& shown) {
    root = shown;
    navigation = SVNavRootController::create(root);
    navigation->setNavigationBarHidden(true);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
    rt::RunLoop::main().drain();
  }
  void tapTab(int index) {
    // The touch goes to the window, so the point is converted out of the item's own coordinates.
    // Five items sharing a bar 320 wide and 49 high get 64 each, which makes (32, 24) about the
    // middle of one.
    const auto center = root->tabbar()->menuItems()[static_cast<std::size_t>(index)]->convertPointToView(
        ui::Point{32, 24}, nullptr);
    auto hit = touch->tap(center);
    // An ASSERT in a helper leaves only the helper; the test that called it goes on and fails at
    // its own checks.
    ASSERT_TRUE(hit) << "nothing under tab " << index;
    rt::RunLoop::main().drain();
  }
  // Returns the bottom screen of the tab's own stack, whatever is pushed above it, or null if the
  // tab is not a navigation controller.
  std::shared_ptr<ui::ViewController> tabRoot(int index) const {
    auto tab = std::dynamic_pointer_cast<ui::NavigationController>(root->viewControllers()[static_cast<std::size_t>(index)]);
    return tab ? tab->viewControllers().front() : nullptr;
  }
  // The simulator goes before the window it was made for, and the drain runs what the closing
  // window left on the main queue.
  void TearDown() override {
    touch.reset();
    window.reset();
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<SVRootViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
};

TEST_F(SVRootTabsTest, FiveTabsInTheirOwnStacksUnderTheCustomBar) {
  show(SVRootViewController::create());
  ASSERT_EQ(root->viewControllers().size(), 5u);
  const std::vector<std::pair<std::string, std::string>> tabs = {
      {"SVMDHonmeViewController", "学习书桌"}, {"SVKPRecentlyMainViewController", "莱帕"}, {"SVURContactViewController", "通讯录"},
      {"SVFDFindViewController", "发现"},       {"SVMSSettingVC", "我"}};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE(tabs[i].second);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVNavRootController>(root->viewControllers()[i]));
    auto screen = tabRoot(static_cast<int>(i));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className(), tabs[i].first);
    EXPECT_EQ(screen->title(), tabs[i].second);
  }
  EXPECT_EQ(std::dynamic_pointer_cast<SVURContactViewController>(tabRoot(2))->type, 3);
  // These accessors are shortcuts to the second tab: the recent list itself and the stack it lives
  // in.
  EXPECT_EQ(root->recenControl(), tabRoot(1));
  EXPECT_EQ(root->navRTRecently(), root->viewControllers()[1]);
  EXPECT_EQ(root->selectedIndex(), 0);
  ASSERT_TRUE(root->tabbar());
  EXPECT_EQ(root->tabbar(), root->wTabbar());
  EXPECT_EQ(root->tabbar()->frame(), (ui::Rect{0, 0, 320, 49}));
  // The custom bar lies inside the standard tab bar and does not replace it. The standard bar must
  // not clip, or whatever the custom one shows beyond its edges would be cut off.
  EXPECT_EQ(root->tabbar()->superview(), root->tabBar());
  EXPECT_FALSE(root->tabBar()->clipsToBounds());
  EXPECT_EQ(root->view()->backgroundColor(), ui::Color::rgb255(37, 45, 59));
}

TEST_F(SVRootTabsTest, TappingTabsSwitchesAndAlwaysShowsTheTabsRootScreen) {
  show(SVRootViewController::create());
  tapTab(3);
  // The controller, the custom bar and the remembered last tap each keep an index; after a tap all
  // three must agree.
  EXPECT_EQ(root->selectedIndex(), 3);
  EXPECT_EQ(root->tabbar()->seletedIndex(), 3);
  EXPECT_EQ(root->lastSelectIndex(), 3);
  EXPECT_TRUE(tabRoot(3)->isOnScreen());

  // A screen pushed inside the tab: the next tap on it shows its root again.
  auto pushed = ui::ViewController::create();
  // Pushes onto the tab's own stack, not the outer one, so the tab bar stays in reach for the next
  // tap.
  root->navFdFind()->pushViewController(pushed, false);
  rt::RunLoop::main().drain();
  ASSERT_EQ(root->navFdFind()->viewControllers().size(), 2u);
  tapTab(3);
  EXPECT_EQ(root->navFdFind()->viewControllers().size(), 1u);

  // Here the screen is pushed into a tab that is not showing. Switching to that tab must take it
  // back to its root too, not only a second tap on the selected one.
  root->navSTSetting()->pushViewController(ui::ViewController::create(), false);
  tapTab(4);
  EXPECT_EQ(root->selectedIndex(), 4);
  EXPECT_EQ(root->navSTSetting()->viewControllers().size(), 1u);
}

TEST_F(SVRootTabsTest, TheRecentListScrollsBackToTheTopWhenItsTabIsTappedAgain) {
  // On manual before the screen is shown, so the scroll back to the top moves on only when the
  // test advances the clock.
  rt::Clock::shared().setManual(true);
  show(SVRootViewController::create());
  auto recent = std::dynamic_pointer_cast<SVKPRecentlyMainViewController>(root->recenControl());
  ASSERT_TRUE(recent) << "the real recent list";
  EXPECT_EQ(recent->title(), "莱帕");

  tapTab(1);
  EXPECT_EQ(root->selectedIndex(), 1) << "the first tap only selects";
  // More conversations than a screenful, scrolled to the bottom.
  for (int i = 0; i < 30; ++i) recent->tableArray->push_back(std::make_shared<SessionHistory>());
  auto& table = *recent->tableView();
  // The table is told of the thirty new rows and laid out at once, because the greatest offset
  // read next depends on the content's height.
  table.reloadData();
  table.layoutIfNeeded();
  const double bottom = table.maximumContentOffset().y;
  // If all rows fitted on the screen, the list would be at the top already and the last check
  // would pass without any scrolling.
  ASSERT_GT(bottom, 0) << "more rows than a screenful";
  table.setContentOffset({0, bottom});
  table.layoutIfNeeded();
  // The tab is selected already, so this tap counts as the second one and starts the scroll; the
  // second added to the clock lets it finish.
  tapTab(1);
  rt::Clock::shared().advance(std::chrono::seconds(1));
  rt::RunLoop::main().drain();
  // Compared with the table's own minimum and not with 0, since the top of the content need not
  // lie at offset 0.
  EXPECT_EQ(table.contentOffset().y, table.minimumContentOffset().y) << "the second tap scrolls back to the top";
  EXPECT_EQ(root->selectedIndex(), 1);
}

TEST_F(SVRootTabsTest, StudyDeskAndContactsShowTheConnectionStateInTheirBars) {
  show(SVRootViewController::create());
  // Gives null both when the tab has no left bar item and when that item shows some other view, so
  // one check covers a tab without connection state.
  auto statusOf = [&](int tab) -> std::shared_ptr<SVConlectionStatus> {
    auto item = tabRoot(tab)->navigationItem()->leftBarButtonItem();
    return item ? std::dynamic_pointer_cast<SVConlectionStatus>(item->customView()) : nullptr;
  };
  rt::NotificationCenter::defaultCenter().postNotificationName("tcpLinkStatus", nullptr,
                                                               {{"title", "正在链接"}, {"status", "1"}});
  rt::RunLoop::main().drain();
  for (int tab : {0, 2}) {
    auto status = statusOf(tab);
    ASSERT_NE(status, nullptr) << tab;
    // The label has wording of its own and does not repeat the posted title.
    EXPECT_EQ(status->lableContent()->text(), "正在连接...");
  }
  EXPECT_EQ(statusOf(3), nullptr) << "the discover screen shows no connection state";

  auto bar = root->navDKDesk()->navigationBar();
  ASSERT_EQ(bar->leftItemViews().size(), 1u);
  // The same object as the item's custom view, so the state is really placed in the visible bar
  // and not merely set on the item.
  EXPECT_EQ(bar->leftItemViews()[0], statusOf(0)) << "shown in the desk's bar";

  rt::NotificationCenter::defaultCenter().postNotificationName("tcpLinkStatus", nullptr,
                                                               {{"title", "链接成功"}, {"status", "2"}});
  rt::RunLoop::main().drain();
  // Once connected the label is hidden; the view itself stays in the bar for the next change.
  EXPECT_TRUE(statusOf(0)->lableContent()->isHidden());
}

TEST_F(SVRootTabsTest, LoginScreenReturnsTheTabsToTheStudyDesk) {
  show(SVRootViewController::create());
  tapTab(2);
  root->navCTRelation()->pushViewController(ui::ViewController::create(), false);
  rt::RunLoop::main().drain();
  // Despite its name this call brings the login screen up. It also selects the first tab and pops
  // the stack of the tab that was showing, so the next user does not land on a screen the last one
  // had opened.
  root->doHiddenLoginView(nullptr);
  EXPECT_EQ(root->selectedIndex(), 0);
  EXPECT_EQ(root->tabbar()->seletedIndex(), 0);
  EXPECT_EQ(root->navCTRelation()->viewControllers().size(), 1u) << "the tab that showed is back at its root";
  EXPECT_TRUE(topIsLoginScreen(navigation));
}

// Signed out from any tab, the next user starts on the desk: shown, marked
// and taken as the last tap, so a first tap on 莱帕 only selects it.
TEST_F(SVRootTabsTest, AfterTheLoginScreenTheShownTabIsTheOneTheBarAndTheLastTapName) {
  for (int tab : {1, 4}) {
    SCOPED_TRACE(tab);
    show(SVRootViewController::create());
    tapTab(tab);
    root->doHiddenLoginView(nullptr);
    // Takes the login screen away as a finished login would, leaving the tabs as the next user
    // finds them.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
    EXPECT_EQ(root->selectedIndex(), 0);
    EXPECT_EQ(root->tabbar()->seletedIndex(), 0);
    // Were this still 1 after a sign-out from the recent list, the next user's first tap there
    // would be taken for a repeated one.
    EXPECT_EQ(root->lastSelectIndex(), 0);
    for (std::size_t i = 0; i < root->tabbar()->menuItems().size(); ++i) {
      EXPECT_EQ(root->tabbar()->menuItems()[i]->selected(), i == 0) << "tab " << i << " marked";
    }
  }
}

// The school request against the stand-in, and what the root screen makes of its reply.
class SVRootSchoolTest : public request_test::StandInTest, public RootFixture {
 protected:
  // The base comes first, because the server and the user these tests work with belong to it. The
  // user's id is kept as text, the form in which the archives below are looked up, and the same id
  // is then signed in locally so that server and device mean one user.
  void SetUp() override {
    StandInTest::SetUp();
    SVModelSchools::registerClasses();
    signIn();
    uid = std::to_string(user.userId);
    shell_test::signInRecord(uid);
  }
  // Each id yields one school record: 21 becomes schoolId "21", name "学校21" and phone "tel21",
  // with an empty class list.
  static rt::Json schoolsOf(std::initializer_list<int> ids) {
    rt::Json list = rt::Json::array();
    for (int id : ids) {
      list.push_back({{"schoolId", std::to_string(id)}, {"schoolName", "学校" + std::to_string(id)},
                      {"phone", "tel" + std::to_string(id)}, {"classList", rt::Json::array()}});
    }
    return list;
  }
  // Posts "REQUEST_SCHOOL" and waits for the school archive.
  void requestSchools(const rt::Json& schools) {
    ASSERT_TRUE(server->data().setSchools(user.userId, schools));
    rt::NotificationCenter::defaultCenter().postNotificationName("REQUEST_SCHOOL");
    // The wait ends as soon as an archive of type 8 exists for the user, whichever reply wrote it.
    // A test that asks twice must therefore delete the file in between, or it would go on before
    // the second reply.
    ASSERT_TRUE(pumpUntil([&] { return SVStoreZoneData::readDataWithUserId(uid, 8).has_value(); }));
    rt::RunLoop::main().drain();
  }
  // Reads through a new object each time, so the checks see what was stored and not a copy held by
  // the test.
  static rt::Json settings() { return SVKelpaUserInformationAndSetting().getUserInformationDictonary(); }
  // Null unless the chooser is the top screen, which lets a test wait for it to appear.
  std::shared_ptr<SVSelectSchoolViewController> chooser() const {
    return std::dynamic_pointer_cast<SVSelectSchoolViewController>(navigation->topViewController());
  }

  std::string uid;
};

TEST_F(SVRootSchoolTest, OneSchoolIsStoredAsChosenWithoutShowingTheChooser) {
  // The stored choice, 7, is not in the reply, so it must give way to the only school listed, id
  // and name both.
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "7"}, {"svSchoolName", "旧"}});
  requestSchools(schoolsOf({21}));
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId(uid, 8)->size(), 1u);
  EXPECT_EQ(settings()["svSchoolId"], "21");
  EXPECT_EQ(settings()["svSchoolName"], "学校21");
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// A reply listing one school many times (a list copied 500 times) names one
// school: stored once and chosen, no chooser over the tabs.
TEST_F(SVRootSchoolTest, TheSameSchoolListedManyTimesIsOneSchool) {
  rt::Json copies = rt::Json::array();
  for (int i = 0; i < 500; ++i) copies.push_back(schoolsOf({21})[0]);
  copies.push_back(schoolsOf({22})[0]);
  // The list now has 502 entries but two schools. This last copy of 21 comes after 22, so dropping
  // only neighbouring repeats would leave three records.
  copies.push_back(schoolsOf({21})[0]);
  // 22 is among the listed schools, so the stored choice stands and no chooser is needed.
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "22"}});
  requestSchools(copies);
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId(uid, 8)->size(), 2u) << "one record per school";
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  // Clears the first reply's archive, so that the next wait really waits for the second reply.
  std::filesystem::remove(*SVStoreZoneData::getDetailPathWithType(8, uid));
  // Erases the entry before the last, which is 22. What remains is 501 copies of 21, and the
  // stored choice 22 is no longer listed, so 21 has to replace it.
  copies.erase(copies.end() - 2);
  requestSchools(copies);
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId(uid, 8)->size(), 1u);
  EXPECT_EQ(settings()["svSchoolId"], "21");
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no chooser for one school";
}

TEST_F(SVRootSchoolTest, SeveralSchoolsShowTheChooserUnlessTheStoredOneIsAmongThem) {
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "32"}});
  requestSchools(schoolsOf({31, 32, 33}));
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId(uid, 8)->size(), 3u);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_EQ(settings()["svSchoolId"], "32");

  std::filesystem::remove(*SVStoreZoneData::getDetailPathWithType(8, uid));
  // 99 is not among 31, 32 and 33. With several schools to pick from and no valid choice stored,
  // the user has to be asked.
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "99"}});
  requestSchools(schoolsOf({31, 32, 33}));
  ASSERT_TRUE(pumpUntil([&] { return chooser() != nullptr; }));
  EXPECT_EQ(chooser()->type, SVSelectSchoolViewController::kTypeAfterLogin);

  // Choosing closes it again.
  rt::RunLoop::main().drain();
  // Loads the chooser's view, so that its table exists before a row is tapped.
  chooser()->view();
  // Rows count from 0, so row 1 is the second school, 32, the id expected in the settings
  // afterwards.
  ASSERT_TRUE(chooser()->schoolTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_EQ(settings()["svSchoolId"], "32");
}

TEST_F(SVRootSchoolTest, EmptySchoolListChangesNothing) {
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "7"}});
  ASSERT_TRUE(server->data().setSchools(user.userId, rt::Json::array()));
  // Taken before the post, so the wait counts only the request this event sends.
  const auto before = server->log().size();
  rt::NotificationCenter::defaultCenter().postNotificationName("REQUEST_SCHOOL");
  ASSERT_TRUE(waitForRequests(before + 1));
  // That nothing changes can't be waited for, so the test waits until the data controller holds
  // the reply and then drains. Only after that do the checks below show that the empty list was
  // handled and ignored, and not merely still on its way.
  ASSERT_TRUE(pumpUntil([&] { return root->datasController()->dataSouces().isObject(); }));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(SVStoreZoneData::readDataWithUserId(uid, 8).has_value());
  EXPECT_EQ(settings()["svSchoolId"], "7");
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
