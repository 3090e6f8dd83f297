/*
 * Shows the children as rows, keeps a mark for each, and sends the marked ids as one bind or
 * release request. Rows come at once from the relation store or later from the service, and both
 * ways end in setRows, which replaces rows and marks together. Taps change the marks, doneSetting
 * turns them into ids, and finished records an accepted change before it leaves. The inputs `type`
 * and `parents_Chiren` must be set before the view loads, since the title and the first marks are
 * taken from them.
 */
#include "location/screens/binding/SVLIstChirenOrParent.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "common/photo/AvatarImage.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/binding/SVChirenOrParentCell.h"
#include "location/screens/home/SVCPMainController.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"
#include "relations/manager/ChildBindings.h"
#include "relations/model/RelationValues.h"

namespace {

constexpr double kBindingRowHeight = 60;

// Reduces a stored child to the same keys that are read from a family reply's row, so cells, marks
// and requests need not know where a row came from.
rt::Json bindingRowOf(SVFriendModel& child) {
  return {{"userId", rt::intValue(child.userId.value_or(rt::Json()))},
          {"userName", child.userName()},
          {"avatar", relations::textOf(child.avatar)},
          {"relationRole", rt::intValue(child.relationRole.value_or(rt::Json()))}};
}

}  // namespace

// loadData runs before the table exists. Stored children therefore fill the rows without a reload,
// and the table finds them when it first asks its data source; a service reply that comes after
// this method finds the table and reloads it.
void SVLIstChirenOrParent::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVLIstChirenOrParent>();
  std::weak_ptr<SVLIstChirenOrParent> weak = self;
  loadData();
  const std::string title = type == 1 ? "选择解除绑定子女" : "选择添加子女";
  setBarTitle(title);
  // The longer title needs a smaller face than the bar's to fit between its buttons.
  auto titleLabel = ui::View::make<ui::Label>(ui::RectMake(0, 0, 140, 44));
  titleLabel->setFont(ui::Font::boldSystemFont(16));
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  titleLabel->setText(title);
  if (auto navigation = navigationController()) {
    // A custom title view has to bring its own colour: the bar's title colour if one is set,
    // otherwise black on a default bar and white on the other styles.
    const auto& bar = *navigation->navigationBar();
    titleLabel->setTextColor(bar.titleTextAttributes().textColor.value_or(
        bar.barStyle() == ui::BarStyle::Default ? ui::Color::black() : ui::Color::whiteColor()));
  }
  navigationItem()->setTitleView(titleLabel);
  // The bar is laid over the view's top: the rows start below it.
  const ui::Rect bounds = view()->bounds();
  table_ = ui::TableView::create(ui::RectMake(0, 64, bounds.width(), bounds.height() - 64));
  table_->setTableFooterView(ui::View::create(ui::Rect{}));
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);
  setBarLeftTarget(self, &SVLIstChirenOrParent::backTo, std::string("返回"));
  // The button belongs to the screen's own navigation item, so its block holds the screen weakly;
  // a strong hold would let the two keep each other alive.
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->doneSetting();
  }, "完成");
}

// The store is preferred whenever its list has any item, and then no request is sent. Items that
// are not SVFriendModel are left out. haveLoc_ turns true on this path alone, so it tells that the
// rows came from the store.
void SVLIstChirenOrParent::loadData() {
  if (auto children = relations::ChildBindings::children(); children && !children->items().empty()) {
    rt::Json rows = rt::Json::array();
    for (const auto& item : children->items())
      if (auto child = std::dynamic_pointer_cast<SVFriendModel>(item)) rows.push_back(bindingRowOf(*child));
    haveLoc_ = true;
    setRows(std::move(rows));
    return;
  }
  std::weak_ptr<SVLIstChirenOrParent> weak = self<SVLIstChirenOrParent>();
  // The reply may come after the picker has left, hence the weak pointer. A reply that is not an
  // array gives an empty list, and members that are not objects are dropped, so later code can
  // read every row by key.
  ChildLocationManager::getMyFamilys([weak](const rt::Json& members) {
    auto screen = weak.lock();
    if (!screen) return;
    rt::Json rows = rt::Json::array();
    if (members.is_array())
      for (const auto& member : members)
        if (member.is_object()) rows.push_back(member);
    screen->setRows(std::move(rows));
  });
}

// marks_ runs parallel to listData_, and both are indexed by row, so they must be replaced
// together. Bound children start marked: with rows 7, 8, 9 and `parents_Chiren` holding 8, the
// marks become false, true, false. Marks the user set on earlier rows are lost.
void SVLIstChirenOrParent::setRows(rt::Json rows) {
  listData_ = std::move(rows);
  marks_.assign(listData_.size(), false);
  for (std::size_t row = 0; row < listData_.size(); ++row) marks_[row] = isBound(listData_[row]);
  if (table_) table_->reloadData();
}

// Without a list of bound ids no child counts as bound. Ids are compared as numbers because a row
// from the service keeps its id in whatever form the reply used.
bool SVLIstChirenOrParent::isBound(const rt::Json& row) const {
  if (!parents_Chiren) return false;
  const long long id = rt::longLongValue(rt::valueForKey(row, "userId"));
  for (const auto bound : *parents_Chiren)
    if (bound == id) return true;
  return false;
}

int SVLIstChirenOrParent::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(listData_.size()); }

std::optional<double> SVLIstChirenOrParent::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kBindingRowHeight;
}

// A reused cell still carries its last row's state, so each property is set both ways. Were
// interaction only switched off for bound children, a cell reused from one of them would ignore
// taps on an unbound child.
std::shared_ptr<ui::TableViewCell> SVLIstChirenOrParent::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVChirenOrParentCell>(
      tableView.dequeueReusableCellWithIdentifier(SVChirenOrParentCell::kReuseIdentifier));
  if (!cell)
    cell = ui::TableViewCell::make<SVChirenOrParentCell>(ui::TableViewCellStyle::Default,
                                                         SVChirenOrParentCell::kReuseIdentifier);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= listData_.size()) return cell;
  const rt::Json& child = listData_[row];
  const bool bound = isBound(child);
  cell->setIsBind(bound);
  cell->setOn(marks_[row]);
  cell->setUserInteractionEnabled(!bound);
  cell->setRelationType(rt::intValue(rt::valueForKey(child, "relationRole")));
  cell->nameLabel()->setText(rt::stringValue(rt::valueForKey(child, "userName")));
  AvatarImage::load(cell->headPhoto(), rt::stringValue(rt::valueForKey(child, "avatar")), "headDefout.png");
  return cell;
}

// The mark is stored before the cell is touched. If the row has no cell on screen, nothing more is
// needed, as the next cellForRowAtIndexPath reads the mark. Bound rows are refused here too,
// besides their cells taking no touches.
void SVLIstChirenOrParent::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= listData_.size() || isBound(listData_[row])) return;
  marks_[row] = !marks_[row];
  if (auto cell = std::dynamic_pointer_cast<SVChirenOrParentCell>(tableView.cellForRowAtIndexPath(indexPath)))
    cell->setOn(marks_[row]);
}

// Collects by mark, not by tap, so children already bound are included: with rows 7, 8, 9, where 8
// is bound and 7 was tapped, the request holds 7 and 8. The alert appears only when no row at all
// is marked. selectIds_ is cleared first so that it describes this attempt alone.
void SVLIstChirenOrParent::doneSetting() {
  selectIds_.clear();
  std::vector<std::string> ids;
  for (std::size_t row = 0; row < listData_.size(); ++row) {
    if (!marks_[row]) continue;
    const rt::Json& id = rt::valueForKey(listData_[row], "userId");
    selectIds_.push_back(id);
    ids.push_back(rt::stringValue(id));
  }
  if (ids.empty()) {
    ui::AlertView::create("", kNothingMarked, nullptr, "确定")->show();
    return;
  }
  std::weak_ptr<SVLIstChirenOrParent> weak = self<SVLIstChirenOrParent>();
  // The ids are copied into the block, so what gets recorded is what was sent, even if the user
  // changes marks while the request runs.
  ChildLocationManager::changeBindings(type == 1, ids, [weak, ids](bool accepted) {
    if (auto screen = weak.lock()) screen->finished(accepted, ids);
  });
}

// Called with the service's answer, and both answers end in leaving the picker. The store is
// written before the navigation controller is looked up, so an accepted change is recorded even if
// the picker is no longer in a stack.
void SVLIstChirenOrParent::finished(bool accepted, const std::vector<std::string>& ids) {
  // The store follows the service: only an accepted request is recorded.
  if (accepted)
    for (const auto& id : ids) {
      if (type == 1)
        relations::ChildBindings::recordReleased(id);
      else
        relations::ChildBindings::recordBound(id);
    }
  auto navigation = navigationController();
  if (!navigation) return;
  // The home is looked for among the controllers of the stack, and the first one found is
  // reloaded. This comes before the pop, while the picker's navigation controller is still at
  // hand.
  if (type == 0) {
    for (const auto& controller : navigation->viewControllers())
      if (auto home = std::dynamic_pointer_cast<SVCPMainController>(controller)) {
        home->reloadBindUser();
        break;
      }
  }
  navigation->popViewControllerAnimated(true);
}

void SVLIstChirenOrParent::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
