/*
 * Shows one day's stays of one child twice over, as table rows and as map markers, with the table
 * lying over the map and hidden or shown to switch between them. A day, today at first and later
 * one from the date picker, is turned into a range of seconds and requested; the reply replaces
 * the rows and the markers together. The views must be built before the first request, because the
 * reply uses them without checking. `selectUserId` and `showTable` are read while the view loads,
 * so they must be set before.
 */
#include "location/screens/footprints/SVCSFootMark.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "location/SVCSCPMapView.h"
#include "location/SVMapScaleButtonView.h"
#include "location/SVPlace.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/footprints/SVFootMarkTableViewCell.h"
#include "platform/map/MapView.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Screen.h"

namespace {

// The two spaces matter: the text is split at them into the header's three labels, as in "2024年 03
// 05", which gives "2024年", "03" and "05". A pattern with another number of spaces would leave the
// header unchanged.
constexpr const char* kFootMarkDayPattern = "yyyy年 MM dd";
constexpr double kFootMarkTop = 64;

// Splits at every single space and keeps empty parts. The loop also runs with start equal to the
// text's length, so a trailing space yields a last empty part and an empty text yields one empty
// part.
std::vector<std::string> footMarkDayParts(rt::Date date) {
  const std::string text = rt::DateFormatter(kFootMarkDayPattern).stringFromDate(date);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t space = text.find(' ', start);
    parts.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return parts;
}

std::int64_t staySeconds(const rt::Json& record, const char* key) {
  return rt::longLongValue(rt::valueForKey(record, key));
}

}  // namespace

// The right button is set before buildView because buildView replaces its title when the screen
// opens on the map; the other order would undo that.
void SVCSFootMark::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarLeftTarget(self<SVCSFootMark>(), &SVCSFootMark::backTo, std::string("返回"));
  setRightButton("地图");
  setBarTitle("足迹");
  buildView();
  loadData();
}

// The title names the view a tap leads to, not the one on show: "地图" over the list, "轨迹" over the
// map. The whole button is made anew for each title, and rightTitle_ keeps the current one.
void SVCSFootMark::setRightButton(const std::string& title) {
  rightTitle_ = title;
  std::weak_ptr<SVCSFootMark> weak = self<SVCSFootMark>();
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->rightMapButtonClick();
  }, title);
}

void SVCSFootMark::buildView() {
  // Taken once and used again as the picker's latest date, so that limit stays at the opening
  // moment however long the screen is open.
  nowDate_ = rt::Date::now();
  const double w = ui::Screen::mainScreen().bounds().width();
  const double v = view()->bounds().height();
  header_ = SVFootMarkHeader::create(ui::RectMake(0, kFootMarkTop, w, SVFootMarkHeader::kHeight));
  showDay(nowDate_);
  header_->setUserId(selectUserId);
  header_->setDelegate(std::static_pointer_cast<listDateDelegate>(self<SVCSFootMark>()));

  // The map and the table start at the same height, 64 + 70 = 134, and a view 568 high leaves them
  // 434. The table is added after the map and so covers it, which is why hiding the table is
  // enough to reveal the map.
  mapView_ = SVCSCPMapView::create(ui::RectMake(0, kFootMarkTop + 70, 320, v - 70 - kFootMarkTop));
  mapView_->setShowUserLocation(true);
  table_ = ui::TableView::create(ui::RectMake(0, kFootMarkTop + 70, w, v - 70 - kFootMarkTop));
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setHidden(!showTable);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVCSFootMark>()));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVCSFootMark>()));
  view()->addSubview(mapView_);
  view()->addSubview(table_);
  view()->addSubview(header_);
  if (!showTable) setRightButton("轨迹");

  // The zoom buttons are a subview of the map, so their frame counts from the map's corner and the
  // table covers them along with it.
  scaleView_ = SVMapScaleButtonView::create(ui::RectMake(w - 40, 10, 34, 74));
  std::weak_ptr<SVCSFootMark> weak = self<SVCSFootMark>();
  // The tag of the tapped button tells zoomedRegion which way to go from the map's present region.
  // The block holds the screen weakly, since the screen owns the view that keeps the block.
  scaleView_->setClickBlock([weak](ui::Button& button) {
    auto screen = weak.lock();
    if (!screen) return;
    auto& map = *screen->mapView_->myMapView();
    map.setRegion(SVMapScaleButtonView::zoomedRegion(map.region(), button.tag()), true);
  });
  mapView_->addSubview(scaleView_);
}

// Needs header_ to exist. A date that does not split into exactly three parts leaves the labels as
// they were.
void SVCSFootMark::showDay(rt::Date date) {
  const auto parts = footMarkDayParts(date);
  if (parts.size() != 3) return;
  header_->year()->setText(parts[0]);
  header_->moth()->setText(parts[1]);
  header_->date()->setText(parts[2]);
}

// Empties the rows without reloading the table, then asks for today from its first moment.
void SVCSFootMark::loadData() {
  tableData_ = rt::Json::array();
  requestLocPathsForDay(rt::Calendar().startOfDay(rt::Date::now()));
}

// `day` has to be the start of a day, since the range simply runs 86400 seconds on from it: a
// start of 1700006400 gives an end of 1700092800. Both ends are passed as 32-bit seconds.
void SVCSFootMark::requestLocPathsForDay(rt::Date day) {
  const auto start = static_cast<std::int32_t>(day.timeIntervalSince1970());
  const auto end = static_cast<std::int32_t>(day.timeIntervalSince1970() + 86400);
  std::weak_ptr<SVCSFootMark> weak = self<SVCSFootMark>();
  ChildLocationManager::getFootprints(static_cast<int>(rt::intValue(rt::Json(selectUserId))), start, end,
                                      [weak](const rt::Json& stays) {
                                        auto screen = weak.lock();
                                        if (!screen) return;
                                        // The rows are replaced before the reload, because the
                                        // table takes its row count and contents from tableData_.
                                        screen->tableData_ = stays;
                                        screen->table_->reloadData();
                                        screen->rebuildMapAnnotationViewWithData(stays);
                                      });
}

// Removes only the markers listed in arr_, so anything else on the map stays. Records that are not
// objects get no marker although they still count as table rows, so an index into arr_ need not
// match the same row of tableData_.
void SVCSFootMark::rebuildMapAnnotationViewWithData(const rt::Json& stays) {
  auto& map = *mapView_->myMapView();
  for (const auto& place : arr_) map.removeAnnotation(place);
  arr_.clear();
  for (const auto& record : stays) {
    if (!record.is_object()) continue;
    // The marker gets the position, the readable address and the stay's span, for example
    // "08:00:00-09:30:00".
    auto place = std::make_shared<SVPlace>(
        mapkit::Coordinate{rt::doubleValue(rt::valueForKey(record, "latitude")),
                           rt::doubleValue(rt::valueForKey(record, "longitude"))},
        decodeString(rt::stringValue(rt::valueForKey(record, "address"))),
        formartTimeString(staySeconds(record, "startTime")) + "-" + formartTimeString(staySeconds(record, "endTime")));
    place->setUserId(selectUserId);
    arr_.push_back(place);
    map.addAnnotation(place);
  }
}

// The button's title is chosen after the table has been switched, so it follows the new state. An
// open date picker is closed first, as it would otherwise stay over the other view.
void SVCSFootMark::rightMapButtonClick() {
  if (datepick_) datepick_->setHidden(true);
  table_->setHidden(!table_->isHidden());
  setRightButton(table_->isHidden() ? "轨迹" : "地图");
}

// The picker is made on first use, directly below the header, and starts hidden so that the toggle
// at the end opens it. Later calls skip the making and just toggle: the second one closes it
// again.
void SVCSFootMark::showDatePicker() {
  if (!datepick_) {
    const ui::Rect below = header_->frame();
    datepick_ = ui::DatePicker::create(
        ui::RectMake(below.minX(), below.maxY(), below.size.width, ui::DatePicker::kHeight));
    datepick_->setDatePickerMode(ui::DatePickerMode::Date);
    datepick_->setMaximumDate(nowDate_);
    datepick_->setBackgroundColor(ui::Color::whiteColor());
    datepick_->setHidden(true);
    std::weak_ptr<SVCSFootMark> weak = self<SVCSFootMark>();
    // The handler receives a plain control, so it is cast back to the picker to read the date. The
    // screen holds the picker, hence the weak pointer.
    datepick_->addTarget(this, [weak](ui::Control& control) {
      auto screen = weak.lock();
      if (auto picker = dynamic_cast<ui::DatePicker*>(&control); screen && picker) screen->changeDate(picker->date());
    }, ui::ControlEventValueChanged);
    view()->addSubview(datepick_);
  }
  datepick_->setHidden(!datepick_->isHidden());
}

// The header turns to the picked day at once, while the rows and markers change only when a reply
// with stays arrives. The picker stays open, so the user can go on turning it.
void SVCSFootMark::changeDate(rt::Date picked) {
  showDay(picked);
  // The whole day, whatever time of day the picker carries.
  requestLocPathsForDay(rt::Calendar().startOfDay(picked));
}

void SVCSFootMark::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Splits the day the same way as the header does, and gives an empty object when there are not
// three parts.
rt::Json SVCSFootMark::formatDateToDictionary(rt::Date date) {
  const auto parts = footMarkDayParts(date);
  if (parts.size() != 3) return rt::Json::object();
  return {{"year", parts[0]}, {"month", parts[1]}, {"day", parts[2]}};
}

std::string SVCSFootMark::formartTimeString(std::int64_t seconds) {
  return rt::DateFormatter("HH:mm:ss").stringFromDate(rt::Date(static_cast<double>(seconds)));
}

// Addresses are percent-decoded for display: "A%20B" becomes "A B". Text that cannot be decoded is
// shown as it came, not dropped.
std::string SVCSFootMark::decodeString(const std::string& text) { return rt::percentUnescape(text).value_or(text); }

int SVCSFootMark::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(tableData_.size()); }

std::optional<double> SVCSFootMark::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return SVFootMarkTableViewCell::kHeight;
}

// The first row has its own reuse identifier because the style is set only when a cell is made.
// With one shared identifier, a cell made for the first row could come back further down still in
// style 1.
std::shared_ptr<ui::TableViewCell> SVCSFootMark::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  const bool first = indexPath.row == 0;
  const std::string identifier = first ? "cell1" : "footMarkOther";
  auto cell = std::dynamic_pointer_cast<SVFootMarkTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVFootMarkTableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setStye(first ? 1 : 0);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(tableData_.size())) return cell;
  const rt::Json& record = tableData_[static_cast<std::size_t>(indexPath.row)];
  cell->setAddressType(rt::intValue(rt::valueForKey(record, "addressType")));
  // The end time goes into the upper label and the start time into the lower one. With the latest
  // stay on top, the times then run backwards all the way down the list.
  cell->upTimeLabel()->setText(formartTimeString(staySeconds(record, "endTime")));
  cell->downTimeLabel()->setText(formartTimeString(staySeconds(record, "startTime")));
  cell->content()->setText(decodeString(rt::stringValue(rt::valueForKey(record, "address"))) + "[附近]");
  return cell;
}

// Tapping a row opens nothing; it only puts away the date picker, if one was ever made.
void SVCSFootMark::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  if (datepick_) datepick_->setHidden(true);
}
