/*
 * Shows and edits an in-memory list of saved places, held as one JSON array per kind, which is
 * loaded with the view and written when edit mode ends. The table shows only the kinds that hold
 * places, so a table section is not a kind: shownKinds_ translates between them and reload()
 * rebuilds it after each change. Adding and changing a place both go through the picker, which
 * answers by notification. Outside edit mode, choosing a row passes the place to a route screen in
 * the navigation stack.
 */
#include "location/screens/places/SVConllecttions.h"

#include <fmt/format.h>

#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/PlacePageInputs.h"
#include "location/manager/SavedPlaces.h"
#include "location/screens/places/ClloctionCell.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

// The observer is added in viewDidLoad, so a screen whose view never loaded has nothing to remove.
SVConllecttions::~SVConllecttions() {
  if (observing_) rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVConllecttions::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVConllecttions>();
  // The closures below outlive this call and some are held by the screen's own views, so they keep
  // a weak pointer: a strong one would form a cycle and the destructor would never remove the
  // observer.
  std::weak_ptr<SVConllecttions> weak = self;
  tableData_ = SavedPlaces::load();
  rt::NotificationCenter::defaultCenter().addObserver(this, kSeletPointNotification, nullptr,
                                                      [weak](const rt::Notification& notification) {
                                                        if (auto screen = weak.lock())
                                                          screen->pointChosen(notification.userInfo);
                                                      });
  observing_ = true;
  setBarTitle("我的收藏");
  setBarLeftTarget(self, &SVConllecttions::back, std::string("返回"));
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->editToggle();
  }, "编辑");
  // The bar is laid over the view's top: the rows start below it.
  const ui::Rect bounds = view()->bounds();
  table_ = ui::TableView::create(ui::RectMake(0, 64, bounds.width(), bounds.height() - 64));
  table_->setTableFooterView(ui::View::create(ui::Rect{}));
  addBar_ = ui::View::create(ui::RectMake(0, 0, bounds.width(), 50));
  // Each button takes an equal share of the width less a margin of 4 on either side: with four
  // kinds at 320 the step is 80, and the buttons are 72 wide at x 4, 84, 164 and 244.
  const double step = bounds.width() / SavedPlaces::kSectionCount;
  for (std::size_t kind = 0; kind < SavedPlaces::kSectionCount; ++kind) {
    auto button = ui::Button::create(ui::RectMake(step * static_cast<double>(kind) + 4, 10, step - 8, 30));
    button->setTitle(fmt::format("添加{}", SavedPlaces::titles()[kind]), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(12));
    button->layer().setCornerRadius(2);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(ui::Color::lightGray());
    button->addTarget(this, [weak, kind](ui::Control&) {
      if (auto screen = weak.lock()) screen->addPlace(kind);
    }, ui::ControlEventTouchUpInside);
    addBar_->addSubview(button);
    addButtons_.push_back(button);
  }
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);
  // Until this first call shownKinds_ is empty and the table has no sections, whatever was loaded.
  reload();
}

// Kinds keep their order and empty ones are skipped: sections holding 2, 0, 1 and 0 places give
// shownKinds_ {0, 2}, so table section 1 shows kind 2. Call it after any change to tableData_, or
// the table's sections and the list disagree.
void SVConllecttions::reload() {
  shownKinds_.clear();
  for (std::size_t kind = 0; kind < tableData_.size(); ++kind)
    if (!tableData_[kind].empty()) shownKinds_.push_back(kind);
  table_->reloadData();
}

// Takes a path as the table shows it. A non-null result also proves that the section is a valid
// index into shownKinds_, which callers rely on. The pointer leads into tableData_, so use it
// before the list is changed.
const rt::Json* SVConllecttions::placeAt(const ui::IndexPath& indexPath) const {
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= shownKinds_.size()) return nullptr;
  const rt::Json& section = tableData_[shownKinds_[static_cast<std::size_t>(indexPath.section)]];
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return nullptr;
  return &section[static_cast<std::size_t>(indexPath.row)];
}

void SVConllecttions::editToggle() {
  isEdite_ = !isEdite_;
  std::weak_ptr<SVConllecttions> weak = self<SVConllecttions>();
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->editToggle();
  }, isEdite_ ? "完成" : "编辑");
  // Deletions and picked places live only in memory until this write, made on leaving edit mode
  // and not on entering it.
  if (!isEdite_) SavedPlaces::save(tableData_);
  table_->setTableFooterView(isEdite_ ? addBar_ : ui::View::create(ui::Rect{}));
  // Needed even when no place changed, because a cell takes its edit state only while it is being
  // filled.
  reload();
}

void SVConllecttions::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVConllecttions::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(shownKinds_.size()); }

int SVConllecttions::numberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= shownKinds_.size()) return 0;
  return static_cast<int>(tableData_[shownKinds_[static_cast<std::size_t>(section)]].size());
}

std::optional<double> SVConllecttions::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 60; }

std::optional<double> SVConllecttions::heightForHeaderInSection(ui::TableView&, int) { return 20; }

std::shared_ptr<ui::View> SVConllecttions::viewForHeaderInSection(ui::TableView&, int section) {
  auto label = ui::View::make<ui::Label>(ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), 20));
  label->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  label->setTextColor(ui::Color::blue());
  label->setFont(ui::Font::systemFont(12));
  // The label starts at the screen's edge, so leading spaces indent the title.
  if (section >= 0 && static_cast<std::size_t>(section) < shownKinds_.size())
    label->setText(fmt::format("    {}", SavedPlaces::titles()[shownKinds_[static_cast<std::size_t>(section)]]));
  return label;
}

std::shared_ptr<ui::TableViewCell> SVConllecttions::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ClloctionCell>(
      tableView.dequeueReusableCellWithIdentifier(ClloctionCell::kReuseIdentifier));
  if (!cell) cell = ui::TableViewCell::make<ClloctionCell>(ui::TableViewCellStyle::Default, ClloctionCell::kReuseIdentifier);
  const rt::Json* place = placeAt(indexPath);
  if (!place) return cell;
  cell->leftImageView()->setImage(
      ui::Image::named(SavedPlaces::icons()[shownKinds_[static_cast<std::size_t>(indexPath.section)]]));
  cell->titleLabel()->setText(rt::stringValue(rt::valueForKey(*place, "addressType")));
  cell->descriptionLabel()->setText(rt::stringValue(rt::valueForKey(*place, "address")));
  cell->setIsEdite(isEdite_);
  // Each reload fills the cells again, so after a deletion the buttons of the rows below name
  // their new positions.
  cell->setIndexPath(indexPath);
  std::weak_ptr<SVConllecttions> weak = self<SVConllecttions>();
  cell->setButtonAction([weak](long tag, const ui::IndexPath& path) {
    if (auto screen = weak.lock()) screen->cellButton(tag, path);
  });
  return cell;
}

void SVConllecttions::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  // In edit mode a tap on the row itself only clears the highlight; the buttons do the work.
  if (isEdite_) return;
  const rt::Json* place = placeAt(indexPath);
  auto navigation = navigationController();
  if (!place || !navigation) return;
  // The first route screen found in the stack receives the place. With none there, nothing is sent
  // and this screen stays.
  for (const auto& controller : navigation->viewControllers()) {
    auto route = std::dynamic_pointer_cast<SVCPTranficSelect>(controller);
    if (!route) continue;
    // The name comes from the place's "addressType" key, while the type is this screen's own
    // addressType. Coordinates are narrowed to float: near 116 degrees neighbouring values lie
    // about 0.0000076 apart, under a metre on the ground.
    route->setReceiveDic({{"name", rt::stringValue(rt::valueForKey(*place, "addressType"))},
                          {"type", addressType},
                          {"latitude", static_cast<float>(rt::doubleValue(rt::valueForKey(*place, "latitude")))},
                          {"longitude", static_cast<float>(rt::doubleValue(rt::valueForKey(*place, "longitude")))}});
    navigation->popToViewController(route, true);
    return;
  }
}

void SVConllecttions::cellButton(long tag, const ui::IndexPath& indexPath) {
  // A path that no longer matches a shown place is ignored, which also keeps the lookup below in
  // range.
  if (!placeAt(indexPath)) return;
  const std::size_t kind = shownKinds_[static_cast<std::size_t>(indexPath.section)];
  if (tag == ClloctionCell::kDeleteTag) {
    tableData_[kind].erase(tableData_[kind].begin() + indexPath.row);
    // Deleting a kind's last place makes its whole section disappear here, and later sections move
    // up by one.
    reload();
    return;
  }
  if (tag == ClloctionCell::kChangeTag) pickPlace(kind, indexPath.row);
}

void SVConllecttions::addPlace(std::size_t kind) {
  if (!isEdite_ || kind >= tableData_.size()) return;
  // A row equal to the section's size stands for a new place: with 3 places stored in rows 0 to 2,
  // row 3 is sent.
  pickPlace(kind, static_cast<int>(tableData_[kind].size()));
}

void SVConllecttions::pickPlace(std::size_t kind, int row) {
  if (!navigationController()) return;
  // The picker answers with the place's kind and row in the list (one past
  // the end for a new place).
  const ui::IndexPath stored = ui::IndexPath::indexPathForRow(row, static_cast<int>(kind));
  auto picker = ui::makeScreen(LocationPageInputs::kScreen, [&](LocationPageInputs& in) {
    in.headTitle = fmt::format("选择{}位置", SavedPlaces::titles()[kind]);
    in.notifactionName = kSeletPointNotification;
    in.indexPath = stored;
  });
  if (picker) navigationController()->pushViewController(picker, true);
}

// Takes the picker's answer, whose "indexPath" repeats the kind and row sent by pickPlace. An
// answer without that object, or with a position outside the list, is dropped and changes nothing.
void SVConllecttions::pointChosen(const rt::Json& reply) {
  const auto& where = rt::valueForKey(reply, "indexPath");
  if (!where.is_object()) return;
  const int section = rt::intValue(rt::valueForKey(where, "section"));
  const int row = rt::intValue(rt::valueForKey(where, "row"));
  if (section < 0 || static_cast<std::size_t>(section) >= tableData_.size()) return;
  rt::Json& places = tableData_[static_cast<std::size_t>(section)];
  // Row equal to the size is let through for appending: with 2 places, rows 0 and 1 replace, 2
  // appends and 3 is refused.
  if (row < 0 || static_cast<std::size_t>(row) > places.size()) return;
  rt::Json place = reply;
  // The position only routes the answer; it is removed from the copy so that it is not stored with
  // the place.
  place.erase("indexPath");
  if (static_cast<std::size_t>(row) == places.size()) {
    places.push_back(std::move(place));
  } else {
    places[static_cast<std::size_t>(row)] = std::move(place);
  }
  // A first place in an empty kind gains its section here; the file is not touched until edit mode
  // ends.
  reload();
}
