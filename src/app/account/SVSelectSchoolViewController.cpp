/*
 * Lists the schools stored for the current user and makes the tapped one the school that the
 * settings describe. viewDidLoad() reads the list first, then the chosen index, and builds the
 * table last, so the cells find both ready. Each save reads the whole settings dictionary, changes
 * some keys and writes it back. A tap updates the checkmarks and selectIndex_, then the settings,
 * and ends with a notification, so listeners that read the settings find the new choice.
 */
#include "app/account/SVSelectSchoolViewController.h"

#include <set>
#include <string>

#include "app/events/SVNotifacationCerter.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "request/login/SVModelSchools.h"

namespace {

// Tag of the separator line a cell carries.
constexpr long kSeparatorTag = 4343;
constexpr double kSeparatorHeight = 0.5;

// Settings keys, in the order of the school's fields.
const std::vector<std::pair<const char*, SVField SVModelSchool::*>>& settingKeys() {
  // Pairing each key with a member pointer lets storeDataWithSchool() copy the fields in one loop;
  // a further field needs just one more entry here.
  static const std::vector<std::pair<const char*, SVField SVModelSchool::*>> keys = {
      {"svSchoolName", &SVModelSchool::schoolName},     {"svSchoolId", &SVModelSchool::schoolId},
      {"svSchoolAvatar", &SVModelSchool::schoolAvatar}, {"svSchoolMaster", &SVModelSchool::schoolMaster},
      {"svSchoolAreaCode", &SVModelSchool::areaCode},   {"svSchoolPhone", &SVModelSchool::phone},
      {"csSchollClassList", &SVModelSchool::classList},
  };
  return keys;
}

// The class list as the settings keep it: each class dictionary's texts,
// numbers and truth values, one dictionary per class id. Whatever else a reply
// put in the list (lists, values wrapped deep, copies) is left out, so the
// settings stay small enough to write.
rt::Json classDictionaries(const rt::Json& list) {
  rt::Json classes = rt::Json::array();
  if (!list.is_array()) return classes;
  std::set<std::string> ids;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    rt::Json flat = rt::Json::object();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      // Null and nested values are dropped: {"classId":7,"name":"A","tags":[1],"x":null} becomes
      // {"classId":7,"name":"A"}.
      if (it->is_primitive() && !it->is_null()) flat[it.key()] = *it;
    }
    // The empty test comes first, so an empty dictionary does not claim an id. Ids are compared as
    // text and the first entry wins; entries without a "classId" share one key, so at most one of
    // them is kept.
    if (flat.empty() || !ids.insert(rt::stringValue(rt::valueForKey(flat, "classId"))).second) continue;
    classes.push_back(std::move(flat));
  }
  return classes;
}

}  // namespace

void SVSelectSchoolViewController::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  schoolArray_.clear();
}

void SVSelectSchoolViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setBarTitle("选择学校");
  if (type == kTypeFromSettings) {
    setBarLeftTarget(self<SVSelectSchoolViewController>(), &SVSelectSchoolViewController::clickLeftButton);
  } else if (type == kTypeAfterLogin) {
    navigationItem()->setHidesBackButton(true);
  }
  // Has to precede the fallback below, which takes its school from schoolArray_.
  readSchools();

  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json& stored = rt::valueForKey(settings, kSelectSchoolIndexKey);
  if (!stored.is_null()) {
    selectIndex_ = rt::intValue(stored);
  } else {
    // The first school's fields are saved here but not its index, so this branch runs again on the
    // next load until a row has been tapped.
    selectIndex_ = 0;
    storeDataWithIndex(0);
  }
  buildTable();
}

void SVSelectSchoolViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (type != kTypeAfterLogin) return;
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void SVSelectSchoolViewController::readSchools() {
  schoolArray_.clear();
  const std::string userId = UserSession::currentUserId().value_or("");
  const auto objects = SVStoreZoneData().readDataWithId(userId, SVStoreZoneData::kSchoolInfo);
  if (!objects) return;
  for (const auto& object : *objects) {
    // Objects of another class are skipped, so the index kept in the settings is a position in
    // schoolArray_, not in the stored list.
    if (auto school = std::dynamic_pointer_cast<SVModelSchool>(object)) schoolArray_.push_back(school);
  }
}

void SVSelectSchoolViewController::buildTable() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  schoolTableView_ = ui::TableView::create({{0, 64}, {screen.size.width, screen.size.height - 64}},
                                           ui::TableViewStyle::Plain);
  auto self = this->self<SVSelectSchoolViewController>();
  schoolTableView_->setDataSource(self);
  schoolTableView_->setDelegate(self);
  schoolTableView_->setRowHeight(kRowHeight);
  // The cells draw their own line, whose length depends on the row.
  schoolTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  schoolTableView_->setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  view()->addSubview(schoolTableView_);
}

// Starts from the stored dictionary, so keys that belong to other settings survive the write. An
// absent or null field writes nothing.
void SVSelectSchoolViewController::storeDataWithSchool(const SVModelSchool& school) {
  SVKelpaUserInformationAndSetting settings;
  rt::Json dictionary = settings.getUserInformationDictonary();
  for (const auto& [key, field] : settingKeys()) {
    const SVField& value = school.*field;
    if (!value || value->is_null()) continue;
    dictionary[key] = field == &SVModelSchool::classList ? classDictionaries(*value) : *value;
  }
  settings.storeUserInformationWithDictionary(dictionary);
}

void SVSelectSchoolViewController::storeDataWithIndex(int row) {
  // With three schools row 3 is ignored, and with none even row 0 is, which the default in
  // viewDidLoad() relies on.
  if (row < 0 || static_cast<size_t>(row) >= schoolArray_.size()) return;
  storeDataWithSchool(*schoolArray_[static_cast<size_t>(row)]);
}

void SVSelectSchoolViewController::clickLeftButton() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVSelectSchoolViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
  return static_cast<int>(schoolArray_.size());
}

std::shared_ptr<ui::TableViewCell> SVSelectSchoolViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell_ = cell;
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  cell->setBackgroundColor(ui::Color::whiteColor());

  // Not range-checked: the row count comes from the same array, so schoolArray_ must not shrink
  // without a table reload.
  const auto& school = schoolArray_[static_cast<size_t>(indexPath.row)];
  cell->textLabel()->setText(school->schoolName ? rt::stringValue(*school->schoolName) : "");
  cell->textLabel()->setFont(ui::Font::boldSystemFont(16));
  // Set both ways, because a reused cell may still carry the checkmark of another row.
  cell->setAccessoryType(indexPath.row == selectIndex_ ? ui::TableViewCellAccessoryType::Checkmark
                                                       : ui::TableViewCellAccessoryType::None);
  auto selected = ui::View::create(cell->bounds());
  selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
  cell->setSelectedBackgroundView(selected);

  // A reused cell drops the line of the row it showed before.
  while (auto old = cell->contentView()->viewWithTag(kSeparatorTag)) old->removeFromSuperview();
  const bool last = indexPath.row == numberOfRowsInSection(tableView, indexPath.section) - 1;
  // The last row's line spans 0 to 320, the others 15 to 305. Each starts half a point above the
  // cell's bottom edge.
  const ui::Rect lineFrame = last ? ui::Rect{{0, kRowHeight - kSeparatorHeight}, {320, kSeparatorHeight}}
                                  : ui::Rect{{15, kRowHeight - kSeparatorHeight}, {290, kSeparatorHeight}};
  auto line = ui::View::create(lineFrame);
  line->setTag(kSeparatorTag);
  line->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
  cell->contentView()->addSubview(line);
  return cell;
}

void SVSelectSchoolViewController::willDisplayCell(ui::TableView& /*tableView*/,
                                                   const std::shared_ptr<ui::TableViewCell>& cell,
                                                   const ui::IndexPath& /*indexPath*/) {
  cell->setBackgroundColor(ui::Color::whiteColor());
}

void SVSelectSchoolViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // From the settings, a tap on the current school saves and announces nothing. After login it
  // goes on, since the first school may be preselected and tapping it still has to send the
  // notification.
  if (type == kTypeFromSettings && indexPath.row == selectIndex_) return;
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The old mark is cleared before the new one is set: when both are the same row, the reverse
  // order would leave it unmarked. A row out of view has no cell here; cellForRowAtIndexPath()
  // marks it from selectIndex_ when it is shown again.
  if (auto previous = tableView.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(selectIndex_, 0)))
    previous->setAccessoryType(ui::TableViewCellAccessoryType::None);
  if (auto chosen = tableView.cellForRowAtIndexPath(indexPath))
    chosen->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
  selectIndex_ = indexPath.row;

  SVKelpaUserInformationAndSetting settings;
  rt::Json dictionary = settings.getUserInformationDictonary();
  // Kept as text, so row 2 becomes "2"; viewDidLoad() turns it back with rt::intValue().
  dictionary[kSelectSchoolIndexKey] = std::to_string(indexPath.row);
  // Written before storeDataWithIndex(), which reads the dictionary afresh. Saving this copy
  // afterwards would put the previous school's fields back.
  settings.storeUserInformationWithDictionary(dictionary);

  storeDataWithIndex(indexPath.row);
  SVNotifacationCerter::SObject()->addNotificationWithName(SVNotifacationCerter::kSelectSchool);
}
