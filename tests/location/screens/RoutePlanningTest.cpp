/*
 * Drives the route planning screen through its public calls, simulated taps and notifications, and
 * checks what its labels, points and result table then hold. A place's call-out or the place
 * selector supplies the two ends, a query fills the table, and a chosen route goes back to the
 * warned view below, if there is one. Taps, searches and geocodes finish on the main run loop, so
 * the tests drain it before they look at the result. The home position set up for the user is the
 * one that every "my position" check expects.
 */
#include "location/SVCSCPMapView.h"
#include "location/SVCallOutView.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/screens/picker/SVLocationViewController.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "location/screens/route/SVMapNaviLocationSelect.h"
#include "location/screens/warned/SVCPWarningLocation.h"
#include "platform/location/LocationManager.h"
#include "platform/map/MapView.h"
#include "platform/map/SearchService.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

// Floats, because the screens keep their ends as FloatPoint. A float widened to a JSON double and
// narrowed again keeps its value, so the tests can compare points exactly.
constexpr float kHomeLat = 22.5475f, kHomeLon = 114.051f;  // 景田花园
constexpr float kSchoolLat = 22.544f, kSchoolLon = 114.056f;  // 莲花小学

class RoutePlanningTest : public ChildLocationScreenTest {
 protected:
  void SetUp() override {
    ChildLocationScreenTest::SetUp();
    SVUserInfoSingenton::shareUserInfo()->setUserLocation({kHomeLat, kHomeLon});
  }
  // Drains twice, so that work still queued after the first pass also gets its turn before the
  // assertions.
  void settle() {
    rt::RunLoop::main().drain();
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<SVCPWarningLocation> openWarned() {
    auto screen = std::dynamic_pointer_cast<SVCPWarningLocation>(ui::makeScreen(PlacePageInputs::kScreen, [](PlacePageInputs& in) {
      in.latitude = kSchoolLat;
      in.longitude = kSchoolLon;
      in.userId = 6301;
      in.address = "莲花小学";
    }));
    return show(screen);
  }
  // The call-out of the shown place asks for a route to it.
  static void askRoute(const char* name, float latitude, float longitude) {
    // Posting returns no screen; a test finds the one that was pushed with top().
    rt::NotificationCenter::defaultCenter().postNotificationName(
        SVCallOutView::kNavigationNotification, nullptr,
        rt::Json{{"name", name}, {"description", "福田区"}, {"latitude", latitude}, {"longitude", longitude}});
  }
  // Sets no inputs and puts no warned view below, so both ends start unset and a chosen route has
  // nowhere to be drawn.
  std::shared_ptr<SVCPTranficSelect> openRoute() {
    return show(std::dynamic_pointer_cast<SVCPTranficSelect>(
        ui::makeScreen(RoutePlanningInputs::kScreen, [](RoutePlanningInputs&) {})));
  }
  // Yields null when the top screen is of another class, so callers assert the result before using
  // it.
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(topScreen());
  }
  // The layout pass comes first so that rows changed by the last query have their cells when one
  // is asked for.
  std::shared_ptr<ui::TableViewCell> row(ui::TableView& table, int index) {
    table.layoutIfNeeded();
    return table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0));
  }
};

TEST_F(RoutePlanningTest, DurationsReadInMinutesUnderAnHourElseHoursAndMinutes) {
  // Left-over seconds are dropped, not rounded: 3599 s is 59 minutes and 59 s, shown as 59. Hours
  // don't roll over into days: 90061 s is 25 × 3600 + 61, so 25 hours and 1 minute. A negative
  // time counts as under an hour and keeps its sign.
  const std::pair<long, const char*> cases[] = {{0, "0分钟"},          {59, "0分钟"},         {3599, "59分钟"},
                                                {3600, "1小时0分钟"},  {5400, "1小时30分钟"}, {-120, "-2分钟"},
                                                {90061, "25小时1分钟"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SVCPTranficSelect::timeText(seconds), text) << seconds;
}

// The warned place's call-out opens the route screen towards it; a queried
// route, chosen, goes back to the warned view, which draws it between its ends.
TEST_F(RoutePlanningTest, ACallOutRouteIsQueriedChosenAndDrawnOnTheWarnedView) {
  auto warned = openWarned();
  askRoute("莲花小学", kSchoolLat, kSchoolLon);
  auto route = top<SVCPTranficSelect>();
  ASSERT_NE(route, nullptr) << "registered under its typed name and pushed";
  EXPECT_EQ(route->end()->text(), "莲花小学");
  EXPECT_EQ(route->start()->text(), "我的位置");
  EXPECT_EQ(route->destancePoint, (FloatPoint{kSchoolLat, kSchoolLon}));

  route->query();  // the start is unset: my position
  settle();
  EXPECT_EQ(route->startPoint, (FloatPoint{kHomeLat, kHomeLon}));
  const auto log = mapkit::SearchService::requestLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().value("searchType", 0), SVCPTranficSelect::kDrive);
  ASSERT_EQ(route->routeCount(), 1u);
  auto cell = row(*route->table(), 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->textLabel()->text(), "最短路线");
  // The ends lie roughly 0.65 km apart in a straight line (about 0.39 km north to south, 0.51 km
  // east to west), so only the leading "0." is pinned, not the exact length.
  EXPECT_NE(cell->detailTextLabel()->text().find("距离0."), std::string::npos) << cell->detailTextLabel()->text();

  // Bus: the lines ridden and the walking part; the drive routes go with the mode.
  route->chooseMode(1);
  EXPECT_EQ(route->searchType(), SVCPTranficSelect::kBus);
  // The list must be empty before the next query, or the single row found afterwards could be the
  // old drive route.
  EXPECT_EQ(route->routeCount(), 0u);
  route->query();
  settle();
  ASSERT_EQ(route->routeCount(), 1u);
  cell = row(*route->table(), 0);
  EXPECT_EQ(cell->textLabel()->text(), "M372路");
  // rfind from position 0 matches only at the start, so this is a prefix test that leaves the
  // duration open.
  EXPECT_EQ(cell->detailTextLabel()->text().rfind("步行距离0.30km，耗时", 0), 0u) << cell->detailTextLabel()->text();

  route->didSelectRowAtIndexPath(*route->table(), ui::IndexPath::indexPathForRow(0, 0));
  EXPECT_EQ(topScreen(), warned);
  ASSERT_TRUE(warned->paths());
  EXPECT_NE(warned->map()->line(), nullptr) << "drawn on return";
  ASSERT_NE(warned->routeEnd(), nullptr);
  // The annotation's coordinate is narrowed to float first, since the constants are floats.
  EXPECT_FLOAT_EQ(static_cast<float>(warned->routeEnd()->coordinate().latitude), kSchoolLat);
  EXPECT_FLOAT_EQ(static_cast<float>(warned->routeStart()->coordinate().longitude), kHomeLon);

  // Two requests in a row push two route screens.
  askRoute("莲花小学", kSchoolLat, kSchoolLon);
  askRoute("中心书城", 22.5375f, 114.059f);
  auto second = top<SVCPTranficSelect>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->end()->text(), "中心书城");
  // Four are the two route screens, the warned view and the one screen beneath it; the route
  // screen used earlier left the stack when its route was chosen.
  EXPECT_EQ(navigation->viewControllers().size(), 4u);
}

// Points land in the row they were chosen for, also after a swap, which
// fills unset points with my position.
TEST_F(RoutePlanningTest, PointsLandInTheirRowAlsoAfterASwap) {
  auto route = openRoute();
  EXPECT_EQ(route->end()->text(), "输入终点");
  route->setReceiveDic({{"name", "我的位置"}, {"type", 1}, {"latitude", kHomeLat}, {"longitude", kHomeLon}});
  EXPECT_EQ(route->end()->text(), "我的位置");
  EXPECT_EQ(route->destancePoint, (FloatPoint{kHomeLat, kHomeLon}));
  // A default FloatPoint stands for an end not chosen yet.
  EXPECT_EQ(route->startPoint, (FloatPoint{}));

  route->swapPoints();
  EXPECT_FALSE(route->isOrder());
  EXPECT_EQ(route->startPoint, (FloatPoint{kHomeLat, kHomeLon}));
  EXPECT_EQ(route->destancePoint, (FloatPoint{kHomeLat, kHomeLon})) << "the unset start became my position";
  // A swap moves the labels and leaves their texts alone. While isOrder() is false, start() is the
  // label in the lower row and end() the one in the upper.
  EXPECT_GT(route->start()->frame().origin.y, 40) << "the start label shows in the lower row";
  EXPECT_LT(route->end()->frame().origin.y, 0);

  // The upper row stands for the start: its point shows in the label now there.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVCPTranficSelect::kSelectPointNotification, nullptr,
      rt::Json{{"name", "莲花小学"}, {"type", 0}, {"latitude", kSchoolLat}, {"longitude", kSchoolLon}});
  // Type 0 means the upper row, whichever label is there: the point goes to startPoint, the name
  // to end().
  EXPECT_EQ(route->startPoint, (FloatPoint{kSchoolLat, kSchoolLon}));
  EXPECT_EQ(route->end()->text(), "莲花小学");
  EXPECT_EQ(route->start()->text(), "我的位置");

  route->swapPoints();
  EXPECT_TRUE(route->isOrder());
  EXPECT_EQ(route->start()->frame().origin.y, 7);
  EXPECT_EQ(route->end()->frame().origin.y, 5);

  // A route chosen without a warned view below only leaves.
  route->query();
  settle();
  ASSERT_EQ(route->routeCount(), 1u);
  route->chooseRoute(0);
  EXPECT_NE(topScreen(), route);
}

// The selector hands back my position, a typed place (tips, then its
// geocode) or a point picked on the map, each to the row it was opened for.
TEST_F(RoutePlanningTest, TheSelectorHandsBackMyPositionATypedPlaceOrAMapPoint) {
  auto route = openRoute();
  touch->tapView(route->rowButton(2));
  rt::RunLoop::main().drain();
  auto selector = top<SVMapNaviLocationSelect>();
  ASSERT_NE(selector, nullptr);
  // The selector's addressType is the row button's number less one: button 2 gives 1, the end, and
  // button 1 gives 0, the start.
  EXPECT_EQ(selector->addressType, 1);
  selector->chooseMyPosition();
  EXPECT_EQ(topScreen(), route);
  EXPECT_EQ(route->end()->text(), "我的位置");
  EXPECT_EQ(route->destancePoint, (FloatPoint{kHomeLat, kHomeLon}));

  touch->tapView(route->rowButton(1));
  rt::RunLoop::main().drain();
  selector = top<SVMapNaviLocationSelect>();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->addressType, 0);
  // With nothing typed, confirming alerts and stays on the selector, which the next steps go on
  // using.
  selector->confirm();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), SVMapNaviLocationSelect::kEmptySearchAlert);
  alert->dismissWithClickedButtonIndex(0, false);

  // Typing "莲花" (the second character typed after the first) lists its tips.
  selector->field()->setText("莲");
  // The range {1, 0} inserts after the first character and replaces nothing. The field still holds
  // only "莲" at this call, so the search text has to be put together from both parts.
  selector->textField(*selector->field(), {1, 0}, "花");
  settle();
  // Without this check, the loop below would pass on an empty list.
  ASSERT_FALSE(selector->tipsArray().empty());
  for (const auto& tip : selector->tipsArray()) EXPECT_NE(tip.name.find("莲花"), std::string::npos) << tip.name;
  std::size_t school = 0;
  while (school < selector->tipsArray().size() && selector->tipsArray()[school].name != "莲花小学") ++school;
  // The search above stops at the list's size when no tip matches, which would be an invalid row.
  ASSERT_LT(school, selector->tipsArray().size());
  selector->didSelectRowAtIndexPath(*selector->table(), ui::IndexPath::indexPathForRow(static_cast<int>(school), 0));
  // Unlike my position, a tip still needs its geocode, so the selector leaves only once the loop
  // has run.
  settle();
  EXPECT_EQ(topScreen(), route);
  EXPECT_NE(route->start()->text().find("莲花小学"), std::string::npos) << route->start()->text();
  EXPECT_EQ(route->startPoint, (FloatPoint{kSchoolLat, kSchoolLon}));

  // The map: the picker returns its point by notification, straight to the route screen.
  touch->tapView(route->rowButton(2));
  rt::RunLoop::main().drain();
  selector = top<SVMapNaviLocationSelect>();
  ASSERT_NE(selector, nullptr);
  // Set before the picker opens, and away from home, because the end still holds the home position
  // from the first step.
  geo::LocationManager::setTrack({{0, {22.552, 114.060}}});
  selector->pickOnMap();
  auto picker = top<SVLocationViewController>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->notifactionName, "SelectMapPoint");
  settle();
  picker->send();
  EXPECT_EQ(topScreen(), route);
  // The default of -1 makes a missing type fail instead of passing for a row.
  EXPECT_EQ(route->receiveDic().value("type", -1), 1);
  const auto picked = picker->chosenPoint();
  EXPECT_NE(picked.latitude, 0);
  EXPECT_EQ(route->destancePoint,
            (FloatPoint{static_cast<float>(picked.latitude), static_cast<float>(picked.longitude)}));
}

}  // namespace
