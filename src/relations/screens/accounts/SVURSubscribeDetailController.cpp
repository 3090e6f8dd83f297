/*
 * Shows a fixed table of article cells and acts as both data source and delegate of that table.
 * viewDidLoad builds the table and connects it, after which the table asks for the row count,
 * heights and cells through the overrides below.
 */
#include "relations/screens/accounts/SVURSubscribeDetailController.h"

#include "platform/ui/views/Screen.h"
#include "relations/screens/accounts/SVURSubscribeDetailCell.h"

void SVURSubscribeDetailController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVURSubscribeDetailController>();
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  // The table starts 64 points down and leaves 38 free at the bottom: on a screen 568 high it is
  // 568 - 64 - 38 = 466 points high.
  tableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, ui::Screen::mainScreen().bounds().height() - 64 - 38),
                                     ui::TableViewStyle::Grouped);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexColor(ui::Color::red());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  setBarTitle(title());
}

int SVURSubscribeDetailController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return 4;
}

std::optional<double> SVURSubscribeDetailController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return 180.0;
}

std::shared_ptr<ui::TableViewCell> SVURSubscribeDetailController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Row 0 has its own reuse identifier, so its cell is never recycled for a later row or the other
  // way round.
  const std::string identifier = indexPath.row == 0 ? "headCell" : "newfriendCell";
  // The cast yields null both when nothing can be reused and when the cell is of another type, so
  // the one test below covers both cases.
  auto cell = std::dynamic_pointer_cast<SVURSubscribeDetailCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = ui::TableViewCell::make<SVURSubscribeDetailCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setModel(nullptr);
  return cell;
}
