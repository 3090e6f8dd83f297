/*
 * Shows a fixed list of four sample subscriptions and opens a detail screen when one is tapped.
 * The controller is the table's data source and delegate; the table asks it for row count, height
 * and cells, and the cells fill in their own texts.
 */
#include "relations/screens/accounts/SVURSubscribeController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/accounts/SVURSubscribeCell.h"
#include "relations/screens/accounts/SVURSubscribeDetailController.h"

void SVURSubscribeController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVURSubscribeController>();
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  // Leaves 64 points free above the table and 38 below: on a screen 568 high the table is 466
  // high.
  tableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, ui::Screen::mainScreen().bounds().height() - 64 - 38),
                                     ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexColor(ui::Color::red());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

int SVURSubscribeController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return 4;
}

std::optional<double> SVURSubscribeController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return 48.0;
}

std::shared_ptr<ui::TableViewCell> SVURSubscribeController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  // Row 0 has a reuse identifier of its own, so its cell is never exchanged with those of rows 1
  // to 3, though both identifiers stand for the same cell class.
  const std::string identifier = indexPath.row == 0 ? "headCell" : "newfriendCell";
  auto cell = std::dynamic_pointer_cast<SVURSubscribeCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  // Nothing is registered with the table here, so a cell is made whenever the reuse queue has none
  // of the right type.
  if (!cell) cell = ui::TableViewCell::make<SVURSubscribeCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setModel(nullptr);
  return cell;
}

// The row is ignored: all four open the same detail screen under the same title.
void SVURSubscribeController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  auto detail = ui::ViewController::make<SVURSubscribeDetailController>();
  detail->setTitle("百科全书");
  detail->setHidesBottomBarWhenPushed(true);
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
