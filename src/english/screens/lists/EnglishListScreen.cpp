#include "english/screens/lists/EnglishListScreen.h"

#include "common/base/ControlActions.h"
#include "english/screens/cell/SVKESCell.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

void EnglishListScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<EnglishListScreen>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  titleView_ = EnglishTitleBar::create(listTitle(), EnglishTitleBar::Left::Menu, screen.width);
  onTouchUpInside(titleView_->leftButton(), self, &EnglishListScreen::pressMenu);
  view()->addSubview(titleView_);
  const double top = titleView_->frame().size.height;
  tableView_ = ui::TableView::create(ui::RectMake(0, top, screen.width, screen.height - top));
  tableView_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  tableView_->registerClass<SVKESCell>("listCell");
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void EnglishListScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void EnglishListScreen::loading() {
  if (tableView_) tableView_->reloadData();
}

void EnglishListScreen::pressMenu() {
  if (tableView_) tableView_->setUserInteractionEnabled(!flag_);
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
}

int EnglishListScreen::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> EnglishListScreen::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return 30.0;
}

std::shared_ptr<ui::TableViewCell> EnglishListScreen::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  auto cell = ui::TableViewCell::make<SVKESCell>(ui::TableViewCellStyle::Default, "listCell");
  cell->setState(6);
  cell->layoutTheSubviews();
  cell->titleLabel()->setText(kEmptyTitle);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setUserInteractionEnabled(false);
  return cell;
}
