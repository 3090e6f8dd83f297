/*
 * Drives the study desk as a user would and checks its two pages of tiles, the switcher between
 * them, and the screens its tiles and header buttons open. The desk reads its entries from the app
 * store, so most tests fill the store first and then show the desk. Back-end replies and app
 * centre choices also pass through the store before they reach the grids, which is why the tests
 * look at both. Replies arrive through the run loop, so a test pumps until the expected state
 * appears and drains before it reads the tiles.
 */
#include "apps/screens/SVMDHonmeViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "apps/desk/DeskEntries.h"
#include "apps/desk/SVMainApps.h"
#include "apps/screens/CompetitionResultService.h"
#include "apps/screens/appcentre/SVAddAPPViewController.h"
#include "apps/screens/appcentre/SVAssignHomeWork.h"
#include "apps/screens/appcentre/SVMDTavrinViewController.h"
#include "apps/screens/appcentre/SVOpenAppViewController.h"
#include "apps/screens/competition/SVContestHallViewController.h"
#include "apps/screens/desk/SVMDAppCustrom.h"
#include "drawing/DrawingServices.h"
#include "drawing/screens/DrawingScreens.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/session/CurrentUser.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/ui/views/ImageView.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "request/login/SVLoginDataController.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/AppSystemRoutes.h"

namespace {

// Makes a row for either page: AppFrom decides which grid shows it, and only a school app is
// marked usable here.
People app(const std::string& id, int appFrom) {
  People p;
  p.appId = id;
  p.appName = "应用" + id;
  p.type = "Web";
  p.url = "http://apps/" + id;
  p.AppFrom = appFrom;
  p.usable = appFrom == People::kSchool ? 1 : 0;
  p.status = 1;
  return p;
}

// The titles in tile order are what most tests compare, so a wrong order fails just as a missing
// entry does.
std::vector<std::string> titlesOf(const std::shared_ptr<ui::ScrollView>& grid) {
  std::vector<std::string> titles;
  for (const auto& tile : SVMDHonmeViewController::tilesOf(grid)) titles.push_back(tile->appTitle()->text());
  return titles;
}

// Recognises the picture of an empty page by its frame alone: 207 wide at 56.5 leaves 56.5 on the
// other side of a 320 wide page. If the desk moves that picture, this frame has to change with it.
bool showsNothing(const std::shared_ptr<ui::ScrollView>& grid) {
  for (const auto& view : grid->subviews())
    if (std::dynamic_pointer_cast<ui::ImageView>(view) && view->frame() == ui::RectMake(56.5, 10, 207, 156)) return true;
  return false;
}

// The table is created but left empty, so showing a desk straight away is a first start. Tests
// that need apps behind the built-in entries call storeBuiltIns before adding them.
class SVMDHonmeViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SVMainApps::DbObject()->createTable();
  }
  std::shared_ptr<SVMDHonmeViewController> showDesk() {
    return show(ui::ViewController::make<SVMDHonmeViewController>());
  }
  void storeBuiltIns() {
    for (const auto& entry : desk::kBuiltInEntries) SVMainApps::DbObject()->addPeople(*desk::builtInPeople(entry));
  }
};

// With an empty store the desk has to make the built-in entries itself. The school page has none,
// so it shows the empty picture.
TEST_F(SVMDHonmeViewControllerTest, AFirstStartShowsTheBuiltInEntriesAndAnEmptySchoolPage) {
  auto desk = showDesk();
  EXPECT_EQ(titlesOf(desk->personContentScrollView()),
            (std::vector<std::string>{"布置作业", "移动广播", "发起讨论组", "关注公众号", "更多"}));
  EXPECT_TRUE(SVMDHonmeViewController::tilesOf(desk->schoolContentScrollView()).empty());
  EXPECT_TRUE(showsNothing(desk->schoolContentScrollView()));
  EXPECT_EQ(desk->title(), "学习书桌");
  // Stored once: a second desk finds them and makes no more.
  EXPECT_EQ(SVMainApps::DbObject()->getAllPeople().size(), 5u);
  // The second desk reads the same table. If it stored the entries again, there would be ten rows
  // and doubled titles.
  auto again = showDesk();
  EXPECT_EQ(SVMainApps::DbObject()->getAllPeople().size(), 5u);
  EXPECT_EQ(titlesOf(again->personContentScrollView()), titlesOf(desk->personContentScrollView()));
}

// Built-in entries first, the user's apps in store order, "更多" last; the
// school apps on the second page, in a grid of four columns.
TEST_F(SVMDHonmeViewControllerTest, StoredEntriesFillBothPagesInTheirOrder) {
  auto store = SVMainApps::DbObject();
  storeBuiltIns();
  // The ids are stored out of order on purpose: sorting by id or by name would give 1, 2, 3 and
  // fail.
  for (const char* id : {"3", "1", "2"}) store->addPeople(app(id, People::kPersonal));
  for (const char* id : {"s1", "s2"}) store->addPeople(app(id, People::kSchool));
  auto desk = showDesk();
  EXPECT_EQ(titlesOf(desk->personContentScrollView()),
            (std::vector<std::string>{"布置作业", "移动广播", "发起讨论组", "关注公众号", "应用3", "应用1", "应用2", "更多"}));
  EXPECT_EQ(titlesOf(desk->schoolContentScrollView()), (std::vector<std::string>{"应用s1", "应用s2"}));
  EXPECT_FALSE(showsNothing(desk->schoolContentScrollView()));

  const auto tiles = SVMDHonmeViewController::tilesOf(desk->personContentScrollView());
  // Tile 5 is in the second row and second column: 5 + 78.75 = 83.75 across and 10 + 103.75 =
  // 113.75 down.
  EXPECT_EQ(tiles[5]->frame(), ui::RectMake(83.75, 113.75, 73.75, 93.75));
  EXPECT_EQ(tiles[5]->appIcon()->tag(), 5);
  EXPECT_TRUE(tiles[5]->deleteButton()->isHidden());
  // The values run against the name: 0 marks a user's app, which edit mode lets the user remove,
  // and 1 a built-in entry, which it does not.
  EXPECT_EQ(tiles[5]->canEidt, 0);
  EXPECT_EQ(tiles[0]->canEidt, 1);
}

TEST_F(SVMDHonmeViewControllerTest, TheGridsGrowButNeverShrink) {
  auto desk = showDesk();
  const double start = desk->selectScrollView()->frame().size.height;
  std::vector<std::shared_ptr<People>> many;
  // Fourteen entries in four columns need four rows, so the grid has to grow to 103.75 * 4 + 10 =
  // 425.
  for (int i = 0; i < 14; ++i) many.push_back(std::make_shared<People>(app(std::to_string(i), 0)));
  desk->addContentWithScrollView(desk->personContentScrollView(), many);
  const double grown = 103.75 * 4 + 10;
  ASSERT_GT(grown, start);
  EXPECT_DOUBLE_EQ(desk->selectScrollView()->frame().size.height, grown);
  EXPECT_DOUBLE_EQ(desk->personContentScrollView()->frame().size.height, grown);
  // The outer scroll view adds 170.5 to the grid: 595.5 in all.
  EXPECT_DOUBLE_EQ(desk->backScrollView()->contentSize().height, grown + 170.5);
  // Filling the grid again replaces its tiles, so one is left, yet the height stays at four rows.
  // A later, shorter list does not pull the page together.
  desk->addContentWithScrollView(desk->personContentScrollView(), {many[0]});
  EXPECT_DOUBLE_EQ(desk->selectScrollView()->frame().size.height, grown);
  EXPECT_EQ(SVMDHonmeViewController::tilesOf(desk->personContentScrollView()).size(), 1u);
}

TEST_F(SVMDHonmeViewControllerTest, TheSwitcherFollowsThePagedArea) {
  auto desk = showDesk();
  struct Case {
    double offset;
    int page;
  };
  // The page changes at half its width, 160 of 320. The offsets 150 and 170 lie on either side,
  // and the return to 150 shows that the switcher also goes back.
  for (const Case c : {Case{150, 0}, Case{170, 1}, Case{150, 0}}) {
    SCOPED_TRACE(c.offset);
    desk->selectScrollView()->setContentOffset({c.offset, 0});
    rt::RunLoop::main().drain();
    EXPECT_EQ(desk->prePage(), c.page);
    EXPECT_EQ(desk->switcherButtons()[0]->isSelected(), c.page == 0);
    EXPECT_EQ(desk->switcherButtons()[1]->isSelected(), c.page == 1);
    // The marker moves 80 per page, from 10 to 90.
    EXPECT_DOUBLE_EQ(desk->selectView()->frame().origin.x, 80.0 * c.page + 10);
  }
  // The other direction: a tap on the switcher scrolls the area by one whole page.
  touch->tapView(desk->switcherButtons()[1]);
  rt::RunLoop::main().drain();
  EXPECT_DOUBLE_EQ(desk->selectScrollView()->contentOffset().x, 320);
  EXPECT_TRUE(desk->switcherButtons()[1]->isSelected());
}

// After a login the desk asks for both lists; the replies reach the grids
// through the store.
TEST_F(SVMDHonmeViewControllerTest, ALoginRefreshesBothPagesFromTheBackEnd) {
  auto routes = backend::AppSystemRoutes::install(*server);
  // The catalogue only says which apps exist; the user's list and the school's recommendation
  // below decide which of them reach the desk.
  for (const char* id : {"a1", "a2", "s9"}) {
    routes->addCatalogueApp({{"appId", id}, {"appName", std::string("服务") + id}, {"type", "Web"}, {"url", "http://x"}});
  }
  // a2 is added before a1, so the expected titles show that the user's own order counts and not
  // that of the catalogue.
  routes->addForUser(pupil.userId, "a2");
  routes->addForUser(pupil.userId, "a1");
  // No school is set for this user, so the recommendation is filed under an empty school id, the
  // same value the desk sends.
  routes->recommendForSchool("", "s9");
  auto desk = showDesk();
  rt::NotificationCenter::defaultCenter().postNotificationName("USER_LOGIN");
  // Seven personal entries are the five built-in ones and the two apps. Waiting for both lists is
  // needed because they come from separate requests.
  ASSERT_TRUE(pumpUntil([&] { return desk->schoolAppArray().size() == 1 && desk->personAppArray().size() == 7; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(titlesOf(desk->personContentScrollView()),
            (std::vector<std::string>{"布置作业", "移动广播", "发起讨论组", "关注公众号", "服务a2", "服务a1", "更多"}));
  EXPECT_EQ(titlesOf(desk->schoolContentScrollView()), std::vector<std::string>{"服务s9"});
  EXPECT_FALSE(showsNothing(desk->schoolContentScrollView()));
  EXPECT_EQ(server->log().entriesFor("/v2/appsystem/client/getSchoolRecommendApp").back().queryValue("schoolId"), "");
}

TEST_F(SVMDHonmeViewControllerTest, AChangeOfSchoolAsksOnlyWhenASchoolIsNamed) {
  backend::AppSystemRoutes::install(*server);
  auto desk = showDesk();
  const std::string path = "/v2/appsystem/client/getSchoolRecommendApp";
  // Nothing about a school is stored yet, so the notice alone must not lead to a request.
  rt::NotificationCenter::defaultCenter().postNotificationName("SELECT_SCHOOL");
  rt::RunLoop::main().drain();
  EXPECT_TRUE(server->log().entriesFor(path).empty());

  // The id is stored as a number and has to appear in the query as the text 42. The name becomes
  // the desk's title.
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolName", "实验小学"}, {"svSchoolId", 42}});
  rt::NotificationCenter::defaultCenter().postNotificationName("SELECT_SCHOOL");
  ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor(path).empty(); }));
  EXPECT_EQ(server->log().entriesFor(path).front().queryValue("schoolId"), "42");
  EXPECT_EQ(desk->title(), "实验小学");
}

// A tile tap reaches the entry of its own grid; the discussion entry opens
// the contact picker of the relations area, made by its typed name.
TEST_F(SVMDHonmeViewControllerTest, ATileOpensTheEntryOfItsGrid) {
  registerContactsScreens();
  auto desk = showDesk();
  (void)rt::takeMissedClassNames();
  const auto tiles = SVMDHonmeViewController::tilesOf(desk->personContentScrollView());
  // Tile 2 is 发起讨论组.
  touch->tapView(tiles[2]->appIcon());
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen()->className(), "SVURContactViewController");
  navigation->popToViewController(desk, false);
  touch->tapView(tiles[0]->appIcon());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(std::dynamic_pointer_cast<SVAssignHomeWork>(topScreen()));
  // The names missed earlier were taken before the taps, so anything found here would come from
  // opening these two screens.
  EXPECT_TRUE(rt::takeMissedClassNames().empty());
}

// A web app opens with the address and name of the row stored last; an app
// of another kind opens nothing.
TEST_F(SVMDHonmeViewControllerTest, AppsOpenTheirWebPage) {
  auto store = SVMainApps::DbObject();
  storeBuiltIns();
  // The app w gets two rows, with different addresses and names. Both rows appear as tiles: four
  // built-in entries, w, n, w and 更多 make the eight expected below.
  People twice = app("w", People::kPersonal);
  store->addPeople(twice);
  People native = app("n", People::kPersonal);
  native.type = "Native";
  store->addPeople(native);
  twice.url = "http://apps/w?v=2";
  twice.appName = "新名字";
  store->addPeople(twice);
  store->addPeople(app("s", People::kSchool));
  auto desk = showDesk();

  const auto tiles = SVMDHonmeViewController::tilesOf(desk->personContentScrollView());
  ASSERT_EQ(tiles.size(), 8u);
  touch->tapView(tiles[5]->appIcon());  // the app of another kind
  EXPECT_EQ(topScreen(), desk);
  // Tile 4 shows the older row of w, but the page opens with the address and name of the newer
  // one. The entry is therefore looked up again by its id.
  touch->tapView(tiles[4]->appIcon());
  auto page = std::dynamic_pointer_cast<SVOpenAppViewController>(topScreen());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->url, "http://apps/w?v=2");
  EXPECT_EQ(page->appName, "新名字");
  EXPECT_TRUE(page->hidesBottomBarWhenPushed());
  navigation->popViewControllerAnimated(false);

  // The school page has to be scrolled into view first, or the touch would not land on its tile.
  desk->clickPersonOrSchoolApp(1);
  rt::RunLoop::main().drain();
  // Both grids count their tags from 0, so this tap also shows that the desk looks in the school
  // list and not in the personal one.
  touch->tapView(SVMDHonmeViewController::tilesOf(desk->schoolContentScrollView()).front()->appIcon());
  page = std::dynamic_pointer_cast<SVOpenAppViewController>(topScreen());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->url, "http://apps/s");
}

// Goes through the desk's ways out in turn, returning to the desk after each. The order matters
// for the competition button, which is tried while the schools load, then without a school, then
// with one.
TEST_F(SVMDHonmeViewControllerTest, BuiltInEntriesAndHeaderButtonsOpenTheirScreens) {
  auto desk = showDesk();
  touch->tapView(SVMDHonmeViewController::tilesOf(desk->personContentScrollView())[0]->appIcon());
  EXPECT_TRUE(std::dynamic_pointer_cast<SVAssignHomeWork>(topScreen()));
  navigation->popToViewController(desk, false);

  touch->tapView(desk->headerButton(SVMDHonmeViewController::kPortalButtonTag));
  EXPECT_TRUE(std::dynamic_pointer_cast<SVMDTavrinViewController>(topScreen()));
  navigation->popToViewController(desk, false);

  // The drawing area has to be installed before its button is tapped, as the desk opens a screen
  // that belongs to it.
  installDrawingBoard();
  installDrawingScreens();
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kGraffitiButtonTag));
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen()->className(), "SVGraffitiViewController");
  navigation->popToViewController(desk, false);
  rt::RunLoop::main().drain();

  // While the user's schools are on their way nothing says there is none:
  // the competitions say they are loading.
  server->faults().inject(backend::HttpFault::Delay, "/v2/comp/myschool", 1, std::chrono::seconds(30));
  ASSERT_TRUE(controller->doRequestSchool(rt::Json::object()));
  // Once the request is in the server's log and its answer is held back, the schools are certain
  // to be still loading when the button is tapped.
  ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor("/v2/comp/myschool").empty(); }));
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kCompetitionButtonTag));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  ASSERT_TRUE(desk->progress());
  // The user gets a passing note to try again shortly; the alert about a missing school would be
  // wrong at this point.
  EXPECT_EQ(desk->progress()->labelText(), "正在加载学校班级，请稍候再试");
  EXPECT_EQ(topScreen(), desk);
  server->faults().clear();
  // Clearing the faults is not enough by itself: the loading state has to end, or the next tap
  // would get the same note again.
  ASSERT_TRUE(pumpUntil([] { return !SVLoginDataController::schoolsLoading(); }));
  desk->hide(false);  // the note fades before the next tap
  rt::RunLoop::main().drain();

  // No school: the competitions are refused with an alert.
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kCompetitionButtonTag));
  rt::RunLoop::main().drain();
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->title(), "提示!");
  EXPECT_EQ(alerts.front()->message(), "您还没有学校班级 无法开始竞赛");
  EXPECT_EQ(topScreen(), desk);
  // The alert is closed so that it does not stand in the way of the next tap.
  alerts.front()->dismissWithClickedButtonIndex(0, false);
  rt::RunLoop::main().drain();

  // With a school the same button opens the competition hall.
  installAppsServices();
  // The stored settings are read, changed and written back, which keeps the other keys. If nothing
  // usable is stored, an empty object takes their place so that the key can be set.
  rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  if (!settings.is_object()) settings = rt::Json::object();
  // The id is text here and a number in the test of a changed school; the desk has to accept both.
  settings["svSchoolId"] = "301";
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(settings);
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kCompetitionButtonTag));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(std::dynamic_pointer_cast<SVContestHallViewController>(topScreen()));
  navigation->popToViewController(desk, false);
  rt::RunLoop::main().drain();

  // The last tile, "更多", opens the app centre for the signed-in user.
  const auto tiles = SVMDHonmeViewController::tilesOf(desk->personContentScrollView());
  ASSERT_EQ(tiles.back()->appTitle()->text(), "更多");
  touch->tapView(tiles.back()->appIcon());
  rt::RunLoop::main().drain();
  auto centre = std::dynamic_pointer_cast<SVAddAPPViewController>(topScreen());
  ASSERT_TRUE(centre);
  // With nobody signed in the comparison would show (none), which makes the cause easy to see.
  EXPECT_EQ(centre->userId, CurrentUser::currentUserId().value_or("(none)"));
}

// The app centre's choices: an added app is stored at once and shown once the
// back end accepts it; a refused one (also for want of a network) leaves no
// row; one already on the desk sends nothing; a removed one leaves the store
// and the grid at once.
TEST_F(SVMDHonmeViewControllerTest, TheAppCentresChoicesReachTheStoreTheBackEndAndTheGrid) {
  auto routes = backend::AppSystemRoutes::install(*server);
  // Only c1 is in the catalogue, so the back end accepts it and refuses any other id.
  routes->addCatalogueApp({{"appId", "c1"}, {"appName", "口算"}, {"type", "Web"}, {"url", "http://x"}});
  std::vector<std::string> outcomes;
  rt::NotificationCenter::defaultCenter().addObserver(this, DeskManager::kAddNewAppSuccessed, nullptr,
                                                      [&](const rt::Notification& note) {
                                                        auto outcome = std::dynamic_pointer_cast<DeskEditOutcome>(note.object);
                                                        outcomes.push_back(outcome ? outcome->text : "?");
                                                      });
  auto desk = showDesk();
  // Plays the part of the app centre: the choice travels as a dictionary under the key model, with
  // no object attached.
  auto post = [](const char* name, const std::string& appId) {
    People p = app(appId, People::kPersonal);
    rt::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, {{"model", p.toDictionary()}});
  };
  const std::string addPath = "/v2/appsystem/client/addRecordApp";

  post("svAppCenterAddNewApp", "c1");
  ASSERT_TRUE(pumpUntil([&] { return !outcomes.empty(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(outcomes, std::vector<std::string>{"addSuccess"});
  // The tile shows 应用c1, the name in the posted model, and not 口算 from the catalogue: the row
  // stored at the time of the choice is the one displayed.
  EXPECT_EQ(titlesOf(desk->personContentScrollView()),
            (std::vector<std::string>{"布置作业", "移动广播", "发起讨论组", "关注公众号", "应用c1", "更多"}));
  EXPECT_EQ(routes->addedApps(pupil.userId), std::vector<std::string>{"c1"});

  post("svAppCenterAddNewApp", "c1");  // on the desk already
  rt::RunLoop::main().drain();
  // Still the one request from the first choice: the desk found c1 in its store and did not ask
  // again.
  EXPECT_EQ(server->log().entriesFor(addPath).size(), 1u);

  post("svAppCenterAddNewApp", "unknown");  // refused by the back end
  // The second outcome belongs to this refusal, so the repeated choice of c1 before it announced
  // nothing.
  ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes.back(), "error");
  // The row was stored when the app was chosen, so a refusal has to take it out again.
  EXPECT_EQ(SVMainApps::DbObject()->isAppExistsWithAppId("unknown"), std::nullopt);

  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  post("svAppCenterAddNewApp", "offline");
  rt::RunLoop::main().drain();
  // The network is restored before the removal below, which needs the back end's answer.
  net::Reachability::setStatusOverride(std::nullopt);
  EXPECT_EQ(outcomes.back(), "error");
  EXPECT_EQ(SVMainApps::DbObject()->isAppExistsWithAppId("offline"), std::nullopt);

  post("svhomeAndSchoolClickAppDeleteButton", "c1");
  // Checked without pumping: the row and the tile go before the back end has replied, and only the
  // announcement is waited for.
  EXPECT_EQ(SVMainApps::DbObject()->isAppExistsWithAppId("c1"), std::nullopt);
  EXPECT_EQ(titlesOf(desk->personContentScrollView()).size(), 5u);
  ASSERT_TRUE(pumpUntil([&] { return outcomes.back() == "deleteSuccess"; }));
  EXPECT_TRUE(routes->addedApps(pupil.userId).empty());
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
