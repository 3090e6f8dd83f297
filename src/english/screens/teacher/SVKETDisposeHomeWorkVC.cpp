#include "english/screens/teacher/SVKETDisposeHomeWorkVC.h"

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/ui/scroll/CollectionViewFlowLayout.h"
#include "platform/ui/views/Screen.h"

void SVKETDisposeHomeWorkVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETDisposeHomeWorkVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  auto bar = EnglishTitleBar::create("布置作业", EnglishTitleBar::Left::Menu, bounds.size.width);
  menuButton_ = bar->leftButton();
  onTouchUpInside(menuButton_, self, &SVKETDisposeHomeWorkVC::pressMenuBtn);
  view()->addSubview(bar);

  const double top = bar->frame().size.height;
  collectionView_ = ui::CollectionView::create(ui::RectMake(0, top, bounds.size.width, bounds.size.height - top),
                                               std::make_shared<ui::CollectionViewFlowLayout>());
  collectionView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(collectionView_);
}

void SVKETDisposeHomeWorkVC::pressMenuBtn() {
  collectionView_->setUserInteractionEnabled(!flag_);
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
}
