/*
 * Tests a screen that lists where a child stayed during one day, as table rows and as map markers.
 * Stays are put into the test backend directly or through simulated phone uploads, and the screen
 * fetches them with a footprint request for the day it shows. The tests compare the requested
 * window, the rows and the markers. Everything is counted from local midnight, which the fixture
 * works out after fixing the time zone. Waits for requests use a running total, so it has to be
 * raised by one for each fetch.
 */
#include "location/screens/footprints/SVCSFootMark.h"

#include "location/SVCSCPMapView.h"
#include "location/SVPlace.h"
#include "location/screens/footprints/SVFootMarkTableViewCell.h"
#include "platform/map/MapView.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Label.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

constexpr std::int64_t kFootChild = 6101;

class SVCSFootMarkTest : public ChildLocationScreenTest {
 protected:
  void SetUp() override {
    ChildLocationScreenTest::SetUp();
    // The zone has to be set before startOfDay is called; otherwise today could be the midnight of
    // another zone and the expected hours would shift.
    rt::TimeZone::setDefault(rt::TimeZone::forSecondsFromGMT(8 * 3600));
    today = rt::Calendar().startOfDay(rt::Date::now());
    routes->bind(me(), kFootChild);
  }
  // Hours count from the local midnight of the given day: 3 to 5 gives a stay from 10800 to 18000
  // seconds after it. The latitude moves with the start hour, 22.541 for hour 1 and 22.543 for
  // hour 3, so stays with different start hours lie at different points.
  void stay(rt::Date day, int fromHour, int toHour, const std::string& address) {
    const auto start = static_cast<std::int64_t>(day.timeIntervalSince1970()) + fromHour * 3600;
    routes->addPosition(kFootChild, {{"latitude", 22.54 + fromHour / 1000.0},
                                 {"longitude", 114.05},
                                 {"address", address},
                                 {"startTime", start},
                                 {"endTime", start + (toHour - fromHour) * 3600},
                                 {"addressType", 2}});
  }
  std::shared_ptr<SVCSFootMark> open(bool showTable) {
    auto screen = ui::makeScreen(FootMarkInputs::kScreen, [&](FootMarkInputs& in) {
      in.selectUserId = std::to_string(kFootChild);
      in.showTable = showTable;
    });
    auto footprints = std::dynamic_pointer_cast<SVCSFootMark>(screen);
    EXPECT_NE(footprints, nullptr) << "registered under its typed name";
    show(screen);
    // The total covers the whole test, so the opening fetch is number one. Without the increment a
    // later wait would name a request that was already made.
    waitForRequests(path("footprint"), ++asked);
    return footprints;
  }
  // The window of the latest footprint request, in seconds.
  std::pair<std::int64_t, std::int64_t> lastWindow() const {
    const auto calls = server->log().entriesFor(path("footprint"));
    // A parameter missing from the query leaves -1, which matches no expected window, so the
    // comparison fails instead of passing unnoticed.
    std::int64_t from = -1, to = -1;
    for (const auto& [key, value] : calls.back().query) {
      if (key == "startTime") from = std::stoll(value);
      if (key == "endTime") to = std::stoll(value);
      // The paging values are checked in passing: a window is asked for as page 1 with 200
      // entries.
      if (key == "pageSize") {
        EXPECT_EQ(value, "200");
      }
      if (key == "pageIndex") {
        EXPECT_EQ(value, "1");
      }
    }
    return {from, to};
  }
  // The table is laid out first so that its cells exist for the current data. The result is null
  // when the row has no cell or a cell of another class.
  std::shared_ptr<SVFootMarkTableViewCell> row(SVCSFootMark& screen, int index) {
    screen.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVFootMarkTableViewCell>(
        screen.table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
  }
  static std::int64_t secondsOf(rt::Date date) { return static_cast<std::int64_t>(date.timeIntervalSince1970()); }

  rt::Date today;
  // Footprint requests expected so far in this test.
  std::size_t asked = 0;
};

// The screen asks for today from local midnight and shows each stay as a row
// (end of the stay above its start, the address unescaped), newest first,
// and as a marker; only the first row, the stay the child is in now, has the
// current stay's look.
TEST_F(SVCSFootMarkTest, TodaysStaysAreListedAndMarkedOnTheMap) {
  // One address is percent-encoded and the other is plain, so the screen has to show both forms as
  // readable text.
  stay(today, 1, 2, "%E5%AD%A6%E6%A0%A1%E8%B7%AF");
  stay(today, 3, 5, "公园");
  // This stay lies before the requested window, so it must not appear among the two rows checked
  // below.
  stay(rt::Calendar().addingDays(today, -1), 3, 4, "昨天");
  auto screen = open(true);
  EXPECT_EQ(lastWindow(), std::make_pair(secondsOf(today), secondsOf(today) + 86400));
  EXPECT_FALSE(screen->table()->isHidden());
  EXPECT_EQ(screen->rightButtonTitle(), "地图");
  EXPECT_EQ(screen->header()->nameLabel()->text(), std::to_string(kFootChild)) << "unknown to the store: its id";
  const auto day = SVCSFootMark::formatDateToDictionary(screen->nowDate());
  EXPECT_EQ(screen->header()->date()->text(), day["day"].get<std::string>());
  // Just the last character of the year is compared, which leaves the rest of the label's text
  // open.
  EXPECT_EQ(screen->header()->year()->text().back(), day["year"].get<std::string>().back());

  ASSERT_EQ(screen->tableData().size(), 2u);
  ASSERT_EQ(screen->table()->numberOfRowsInSection(0), 2);
  struct Row {
    int stye;
    const char* up;
    const char* down;
    const char* content;
  };
  // The stay from 3 to 5 comes first, with its end 05:00:00 above its start 03:00:00 and stye 1.
  // The rows add "[附近]" to the address, whereas the marker titles checked below do not have it.
  const Row rows[] = {{1, "05:00:00", "03:00:00", "公园[附近]"}, {0, "02:00:00", "01:00:00", "学校路[附近]"}};
  for (int i = 0; i < 2; ++i) {
    auto cell = row(*screen, i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->stye(), rows[i].stye) << i;
    EXPECT_EQ(cell->upTimeLabel()->text(), rows[i].up) << i;
    EXPECT_EQ(cell->downTimeLabel()->text(), rows[i].down) << i;
    EXPECT_EQ(cell->content()->text(), rows[i].content) << i;
    EXPECT_EQ(cell->addressType(), 2);
  }
  ASSERT_EQ(screen->arr().size(), 2u);
  EXPECT_EQ(screen->arr()[1]->title(), "学校路");
  EXPECT_EQ(screen->arr()[1]->subtitle(), "01:00:00-02:00:00");
  EXPECT_EQ(screen->arr()[0]->userId(), std::to_string(kFootChild));
  const auto onMap = screen->mapView()->myMapView()->annotations();
  // The comparison is by pointer, so the places in arr() must be the very objects on the map, each
  // added once.
  for (const auto& place : screen->arr())
    EXPECT_EQ(std::count(onMap.begin(), onMap.end(), place), 1);

  // Map mode and back keep the list.
  screen->rightMapButtonClick();
  EXPECT_TRUE(screen->table()->isHidden());
  EXPECT_EQ(screen->rightButtonTitle(), "轨迹");
  screen->rightMapButtonClick();
  EXPECT_FALSE(screen->table()->isHidden());
  EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 2);
}

// A day picked at any time of day is asked for from its start; the picker
// stops at the moment the screen opened; a day without stays empties the
// list and the markers. A single stay still has the first row's look.
TEST_F(SVCSFootMarkTest, APickedDayIsAskedFromItsStartAndReplacesTheStays) {
  const rt::Date yesterday = rt::Calendar().addingDays(today, -1);
  stay(today, 1, 2, "今天");
  stay(yesterday, 9, 10, "昨天");
  auto screen = open(false);
  EXPECT_TRUE(screen->table()->isHidden()) << "map mode first";
  EXPECT_EQ(screen->rightButtonTitle(), "轨迹");
  // There is no picker until the header's arrow is tapped, so code that reads datepick() before
  // that must expect null.
  EXPECT_EQ(screen->datepick(), nullptr);

  touch->tapView(screen->header()->arrow());
  rt::RunLoop::main().drain();
  auto picker = screen->datepick();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->isHidden());
  EXPECT_EQ(picker->maximumDate(), screen->nowDate());

  // 15.5 * 3600 is 55800 seconds, so the pick is 15:30 yesterday, while the window expected below
  // starts at 00:00 and lasts 86400 seconds.
  ASSERT_TRUE(picker->selectDate(rt::Date(yesterday.timeIntervalSince1970() + 15.5 * 3600)));
  waitForRequests(path("footprint"), ++asked);
  EXPECT_EQ(lastWindow(), std::make_pair(secondsOf(yesterday), secondsOf(yesterday) + 86400));
  EXPECT_EQ(screen->header()->date()->text(), SVCSFootMark::formatDateToDictionary(yesterday)["day"].get<std::string>());
  EXPECT_FALSE(picker->isHidden()) << "the picker stays open";
  ASSERT_EQ(screen->tableData().size(), 1u);
  ASSERT_EQ(screen->arr().size(), 1u);
  EXPECT_EQ(screen->arr()[0]->title(), "昨天");
  EXPECT_EQ(row(*screen, 0)->stye(), 1);

  // Past the opening moment, the picker keeps its latest day.
  ASSERT_TRUE(picker->selectDate(rt::Calendar().addingDays(today, 3)));
  // A pick three days ahead still succeeds but is pulled back to the opening moment. It also sends
  // a request, which the next wait has to count, or the waits after it would be one short.
  EXPECT_EQ(picker->date(), screen->nowDate());
  waitForRequests(path("footprint"), ++asked);

  ASSERT_TRUE(picker->selectDate(rt::Calendar().addingDays(today, -5)));
  waitForRequests(path("footprint"), ++asked);
  EXPECT_TRUE(screen->tableData().empty());
  EXPECT_TRUE(screen->arr().empty());
  const auto onMap = screen->mapView()->myMapView()->annotations();
  // Just SVPlace annotations are ruled out, so the check does not depend on whether the map holds
  // annotations of other types.
  EXPECT_TRUE(std::none_of(onMap.begin(), onMap.end(), [](const auto& annotation) {
    return std::dynamic_pointer_cast<SVPlace>(annotation) != nullptr;
  }));

  // Switching mode hides the picker.
  screen->rightMapButtonClick();
  EXPECT_TRUE(picker->isHidden());
  EXPECT_FALSE(screen->table()->isHidden());
}

// The phone's uploads become stays: one near the last stay's place extends
// it (no second stay at the same school), one elsewhere begins a new stay,
// and every stay has its end; the list reads newest first.
TEST_F(SVCSFootMarkTest, UploadsExtendTheStayTheyAreInAndBeginOneElsewhere) {
  // A manual clock makes the upload times exact. It starts at 08:00 of the fixture's today, so the
  // uploads fall within the day that the screen asks for.
  rt::Clock::shared().setManual(true);
  rt::Clock::shared().setWallTime(rt::Clock::WallTime(
      std::chrono::seconds(static_cast<std::int64_t>(today.timeIntervalSince1970()) + 8 * 3600)));
  // The clock moves on after the upload is handled, so the first one is stamped 08:00 and the
  // fifth 10:00; it stands at 10:30 when the screen opens.
  auto upload = [&](double latitude, double longitude, const char* address) {
    routes->handle("upload", kFootChild,
                   {{"latitude", std::to_string(latitude)}, {"longitude", std::to_string(longitude)},
                    {"address", address}, {"type", "0"}});
    rt::Clock::shared().advance(rt::seconds(1800));
  };
  // A step of 0.0001 degrees of latitude is about 11 m, which counts as staying. The move to the
  // school is roughly 640 m, which begins a new stay.
  upload(22.5475, 114.0510, "景田花园");   // 08:00
  upload(22.5476, 114.0511, "景田花园");   // 08:30, the same stay
  upload(22.5440, 114.0560, "莲花小学");   // 09:00
  upload(22.5441, 114.0560, "莲花小学");   // 09:30
  upload(22.5440, 114.0561, "莲花小学");   // 10:00
  auto screen = open(true);
  ASSERT_EQ(screen->tableData().size(), 2u);
  struct Row {
    const char* up;
    const char* down;
    const char* content;
  };
  // A stay ends at its last upload, not where the next one starts: the first closes at 08:30
  // although the second begins at 09:00.
  const Row rows[] = {{"10:00:00", "09:00:00", "莲花小学[附近]"}, {"08:30:00", "08:00:00", "景田花园[附近]"}};
  for (int i = 0; i < 2; ++i) {
    auto cell = row(*screen, i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->upTimeLabel()->text(), rows[i].up) << i;
    EXPECT_EQ(cell->downTimeLabel()->text(), rows[i].down) << i;
    EXPECT_EQ(cell->content()->text(), rows[i].content) << i;
  }
}

}  // namespace
