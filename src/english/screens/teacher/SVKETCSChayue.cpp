#include "english/screens/teacher/SVKETCSChayue.h"

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/ui/views/Screen.h"

void SVKETCSChayue::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETCSChayue>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  auto bar = EnglishTitleBar::create("查阅作业", EnglishTitleBar::Left::Menu, bounds.size.width);
  menuButton_ = bar->leftButton();
  onTouchUpInside(menuButton_, self, &SVKETCSChayue::pressMenuBtn);
  view()->addSubview(bar);

  const double top = bar->frame().size.height;
  mainTable_ = ui::TableView::create(ui::RectMake(0, top, bounds.size.width, bounds.size.height - top));
  mainTable_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(mainTable_);
}

void SVKETCSChayue::pressMenuBtn() {
  mainTable_->setUserInteractionEnabled(!flag_);
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
}

void SVKETCSChayue::updateTheCount() {
  if (auto source = menu.lock()) {
    source->updateDelegate = std::static_pointer_cast<UpdateCountDelegate>(this->self<SVKETCSChayue>());
    source->loadNotMarkedCount();
  }
}

void SVKETCSChayue::updateTheCount(int reading, int mockExam) {
  reading_ = reading;
  mockExam_ = mockExam;
}
