/*
 * Puts two tables side by side and serves both from one data source and delegate, which tells them
 * apart by comparing the table's address with leftTableView_. A tap in a left cell comes back
 * through leftCellClick, which stores the category and reloads the right table. The bar button
 * leads to rightBtnClick, which pushes the account search.
 */
#include "relations/screens/accounts/SVURPublicCodeController.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/accounts/SVURPublicCodeCell.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"

namespace {

constexpr int kPublicCodeSampleRows = 4;

}  // namespace

void SVURPublicCodeController::init() {
  SVUIViewController::init();
  // The categories are filled in before view() is called, because that call builds the view and
  // with it the tables that read typeArray_.
  typeArray_ = {"推荐", "名师", "专家", "学校", "机构", "政府", "资源", "报刊", "应用", "生活", "娱乐"};
  (void)view();
}

void SVURPublicCodeController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVURPublicCodeController>();
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  // Both tables start at y 64 and end 38 above the bottom of the screen: on a screen 568 high they
  // are 568 - 64 - 38 = 466 high. The left one covers x 0 to 50 and the right one 50 to 320, so a
  // change of one width has to move the other.
  const double height = ui::Screen::mainScreen().bounds().height() - 64 - 38;
  tableView_ = ui::TableView::create(ui::RectMake(50, 64, 270, height), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexColor(ui::Color::red());
  tableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  leftTableView_ = ui::TableView::create(ui::RectMake(0, 64, 50, height), ui::TableViewStyle::Plain);
  leftTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  leftTableView_->setBackgroundColor(ui::Color::clear());
  leftTableView_->setSectionIndexColor(ui::Color::red());
  leftTableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  leftTableView_->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  // The left column stays fixed, so its rows have to fit the table: eleven rows of 25 take 275.
  leftTableView_->setScrollEnabled(false);
  for (const auto& table : {tableView_, leftTableView_}) {
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(table);
  }
  // The bar item's closure holds the screen weakly, so it does not keep the screen alive, and a
  // tap after the screen is gone does nothing.
  std::weak_ptr<SVURPublicCodeController> weak = self;
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->rightBtnClick();
  }, "搜索");
}

void SVURPublicCodeController::rightBtnClick() {
  auto search = ui::ViewController::make<SVURPublicCodeSearchController>();
  search->setTitle("查找公众号");
  // 0 selects the account search. It is set before the push because the search screen reads
  // searchType while it loads and appears.
  search->searchType = 0;
  search->setHidesBottomBarWhenPushed(true);
  if (auto navigation = navigationController()) navigation->pushViewController(search, true);
}

void SVURPublicCodeController::leftCellClick(const std::string& text) {
  chosen_ = text;
  // The reload calls setModel on the right cells again, so their add state is drawn afresh.
  tableView_->reloadData();
}

int SVURPublicCodeController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)section;
  return &tableView == leftTableView_.get() ? static_cast<int>(typeArray_.size()) : kPublicCodeSampleRows;
}

std::optional<double> SVURPublicCodeController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  (void)indexPath;
  return &tableView == leftTableView_.get() ? 25.0 : 48.0;
}

std::shared_ptr<ui::TableViewCell> SVURPublicCodeController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  if (&tableView == leftTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<SVURPublicCodeLeftCell>(tableView.dequeueReusableCellWithIdentifier("leftTableCell"));
    if (!cell) cell = ui::TableViewCell::make<SVURPublicCodeLeftCell>(ui::TableViewCellStyle::Default, "leftTableCell");
    // at() throws for a row outside typeArray_, so the row count for this table must stay tied to
    // that vector's size.
    cell->setText(typeArray_.at(static_cast<std::size_t>(indexPath.row)));
    // Text and delegate are set on reused cells too, since a dequeued cell may still hold another
    // category.
    cell->setDelegate(std::static_pointer_cast<SVURPublicCodeLeftCellDelegate>(self<SVURPublicCodeController>()));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVURPublicCodeCell>(tableView.dequeueReusableCellWithIdentifier("PublicCodeCell"));
  if (!cell) cell = ui::TableViewCell::make<SVURPublicCodeCell>(ui::TableViewCellStyle::Default, "PublicCodeCell");
  cell->setModel(nullptr);
  return cell;
}
