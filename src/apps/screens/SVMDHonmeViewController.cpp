#include "apps/screens/SVMDHonmeViewController.h"

#include "apps/competition/CompetitionRecords.h"
#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "common/base/ControlActions.h"
#include "english/manager/EnglishManager.h"
#include "english/navigation/EnglishScreenInputs.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"

void SVMDHonmeViewController::init() {
  SVUIViewController::init();
  linkStatus_ = std::make_unique<ConnectionStateRelay>(navigationItem());
}

void SVMDHonmeViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  englishTile_ = ui::Button::create(ui::RectMake(20, 84, 80, 80));
  englishTile_->setImage(ui::Image::named("KEicon_01"), ui::ControlStateNormal);
  englishTile_->setBackgroundColor(ui::Color::white(1));
  englishTile_->layer().setCornerRadius(10);
  onTouchUpInside(englishTile_, self<SVMDHonmeViewController>(), &SVMDHonmeViewController::indicate_kelpaEnglish);
  view()->addSubview(englishTile_);
  auto caption = ui::Label::create(ui::RectMake(10, 168, 100, 20));
  caption->setText("莱帕英语");
  caption->setFont(ui::Font::systemFont(14));
  caption->setTextAlignment(ui::TextAlignment::Center);
  caption->setBackgroundColor(ui::Color::clear());
  view()->addSubview(caption);

  locationTile_ = ui::Button::create(ui::RectMake(120, 84, 80, 80));
  locationTile_->setImage(ui::Image::named("亲子定位_图标"), ui::ControlStateNormal);
  locationTile_->setBackgroundColor(ui::Color::white(1));
  locationTile_->layer().setCornerRadius(10);
  onTouchUpInside(locationTile_, self<SVMDHonmeViewController>(), &SVMDHonmeViewController::indicate_voravoz);
  view()->addSubview(locationTile_);
  auto locationCaption = ui::Label::create(ui::RectMake(110, 168, 100, 20));
  locationCaption->setText("亲子定位");
  locationCaption->setFont(ui::Font::systemFont(14));
  locationCaption->setTextAlignment(ui::TextAlignment::Center);
  locationCaption->setBackgroundColor(ui::Color::clear());
  view()->addSubview(locationCaption);

  competitionTile_ = ui::Button::create(ui::RectMake(220, 84, 80, 80));
  competitionTile_->setImage(ui::Image::named("top_jingshai.png"), ui::ControlStateNormal);
  competitionTile_->setImage(ui::Image::named("top_jingshai2.png"), ui::ControlStateHighlighted);
  competitionTile_->setBackgroundColor(ui::Color::white(1));
  competitionTile_->layer().setCornerRadius(10);
  onTouchUpInside(competitionTile_, self<SVMDHonmeViewController>(), &SVMDHonmeViewController::indicate_competitions);
  view()->addSubview(competitionTile_);
  auto competitionCaption = ui::Label::create(ui::RectMake(210, 168, 100, 20));
  competitionCaption->setText("知识竞赛");
  competitionCaption->setFont(ui::Font::systemFont(14));
  competitionCaption->setTextAlignment(ui::TextAlignment::Center);
  competitionCaption->setBackgroundColor(ui::Color::clear());
  view()->addSubview(competitionCaption);
}

void SVMDHonmeViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // The English module hides the bar on its pages; the desk has one.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void SVMDHonmeViewController::indicate_kelpaEnglish() {
  auto navigation = navigationController();
  if (!navigation) return;
  std::shared_ptr<ui::ViewController> screen;
  const english::DeskEntry entry = english::EnglishManager::prepareFromStudyDesk();
  switch (entry) {
    case english::DeskEntry::None:
      return;
    case english::DeskEntry::Entry:
      screen = ui::makeScreen(EnglishEntryInputs::kEntry, [](EnglishEntryInputs& in) {
        in.themeColor = ui::Color::rgb(0.1, 0.6, 0.8, 1.0);
      });
      break;
    case english::DeskEntry::Student:
    case english::DeskEntry::Teacher:
      screen = ui::makeScreen(
          entry == english::DeskEntry::Student ? EnglishContainerInputs::kStudent : EnglishContainerInputs::kTeacher,
          [](EnglishContainerInputs& in) { in.needGetUserSchool = true; });
      break;
  }
  if (!screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVMDHonmeViewController::indicate_voravoz() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto home = ui::makeScreen(ChildLocationHomeInputs::kScreen);
  if (!home) return;
  home->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(home, true);
}

void SVMDHonmeViewController::indicate_competitions() {
  auto navigation = navigationController();
  if (!navigation) return;
  if (!CompetitionRecords::hasSchool()) {
    ui::AlertView::create("提示!", "您还没有学校班级 无法开始竞赛", nullptr, "取消", {"确定"})->show();
    return;
  }
  auto hall = ui::makeScreen(CompetitionHallInputs::kScreen);
  if (!hall) return;
  hall->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(hall, true);
}
