#include "english/screens/teacher/SVKETMainVC.h"

#include "english/manager/EnglishManager.h"
#include "english/screens/cell/SVKESCell.h"
#include "english/screens/help/SVKEHelpAndSettingVC.h"
#include "english/screens/shell/EnglishContainerSupport.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/TeacherPicture.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

void SVKETMainVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETMainVC>();
  view()->setBackgroundColor(ui::Color::patternImage(ui::Image::named("KEleftMenu-bg.jpg")));

  menuView_ = ui::View::create(view()->frame());
  const double shift = englishStatusShift();
  // The module's teacher logo until the teacher's own picture has come.
  headImageView_ = ui::ImageView::create(ui::Image::named("KEtea_logo"));
  headImageView_->setFrame(ui::RectMake(85, 38 + shift, 80, 80));
  headImageView_->layer().setCornerRadius(40);
  headImageView_->setClipsToBounds(true);
  menuView_->addSubview(headImageView_);
  nameLabel_ = ui::Label::create(ui::RectMake(10, 130 + shift, 230, 20));
  nameLabel_->setText(SVKECSXYY::shareSingleton()->userName + " 老师");
  nameLabel_->setTextColor(ui::Color::white(1));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setBackgroundColor(ui::Color::clear());
  menuView_->addSubview(nameLabel_);
  score_ = ui::Label::create(ui::RectMake(10, 152 + shift, 230, 20));
  score_->setText(std::to_string(SVKECSXYY::shareSingleton()->pointNum));
  score_->setTextColor(ui::Color::white(1));
  score_->setFont(ui::Font::systemFont(13));
  score_->setTextAlignment(ui::TextAlignment::Center);
  score_->setBackgroundColor(ui::Color::clear());
  menuView_->addSubview(score_);
  menuTable_ = ui::TableView::create(ui::RectMake(0, 250, 250, 60));
  menuTable_->setBackgroundColor(ui::Color::clear());
  menuTable_->setScrollEnabled(false);
  menuTable_->registerClass<SVKESCell>("menuCell");
  menuTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  menuTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  menuView_->addSubview(menuTable_);
  view()->addSubview(menuView_);

  helAndSettingVC_ = ui::ViewController::make<SVKEHelpAndSettingVC>();
  helAndSettingVC_->setMenuDelegate(std::static_pointer_cast<ShowMenuDelegate>(self));
  helAndSettingVC_->view()->setFrame(view()->frame());
  helAndSettingVC_->setFlag(true);
  view()->addSubview(helAndSettingVC_->view());
  addChildViewController(helAndSettingVC_);
  requestTheStatusOfSchool();
  std::weak_ptr<ui::ImageView> picture = headImageView_;
  TeacherPicture::load([picture](const std::filesystem::path& file) {
    auto view = picture.lock();
    auto image = ui::Image::imageWithContentsOfFile(file.string());
    if (view && image.ok()) view->setImage(image.value());
  });
}

void SVKETMainVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void SVKETMainVC::requestTheStatusOfSchool() {
  if (!needGetUserSchool) return;
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  std::weak_ptr<SVKETMainVC> weak = this->self<SVKETMainVC>();
  manager->checkEntry([weak](const english::EntryResult& result) {
    if (auto container = weak.lock()) englishHandleRepeatedCheck(container, result, true);
  });
}

void SVKETMainVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  if (alert.tag() == kWrongSideAlertTag && buttonIndex == 0) englishPushGuide(*this, 0);
}

void SVKETMainVC::showMenu(bool show) {
  auto front = helAndSettingVC_->view();
  ui::View::animateWithDuration(0.5, [&] { englishPlaceX(*front, show ? kAsideX : 0); });
}

void SVKETMainVC::selectMenu(int) {
  auto front = helAndSettingVC_->view();
  englishPlaceX(*front, kAsideX);
  helAndSettingVC_->setFlag(true);
  helAndSettingVC_->tableView()->setUserInteractionEnabled(true);
  helAndSettingVC_->logoutBtn()->setUserInteractionEnabled(true);
  ui::View::animateWithDuration(0.5, [&] { englishPlaceX(*front, 0); });
}

int SVKETMainVC::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> SVKETMainVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 60.0; }

std::shared_ptr<ui::TableViewCell> SVKETMainVC::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  auto cell = ui::TableViewCell::make<SVKESCell>(ui::TableViewCellStyle::Default, "menuCell");
  cell->setState(3);
  cell->layoutTheSubviews();
  cell->imageViewForIcon()->setImage(ui::Image::named("KEmenu-help"));
  cell->titleLabel()->setText("帮助和设置");
  cell->titleLabel()->setTextColor(ui::Color::white(1));
  cell->setBackgroundColor(ui::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

void SVKETMainVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) { selectMenu(indexPath.row); }
