/*
 * Lays out the welcome once, when its view loads, as a horizontal paging scroll view with one
 * screen-wide picture per page. The skip buttons belong to the pictures and the start button to
 * the scroll content, so they all slide with their pages. Every button ends in the same method,
 * which presents the login over this screen.
 */
#include "english/screens/standalone/SVKECSWellcomViewController.h"

#include "common/base/ControlActions.h"
#include "english/screens/login/SVKECSLoginViewController.h"
#include "english/screens/shell/EnglishLayout.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

void SVKECSWellcomViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto& defaults = rt::UserDefaults::standard();
  // This is the same key the application delegate tests at launch, so loading this screen also
  // keeps the delegate's welcome view from appearing later.
  defaults.setString(kShownKey, "areadyFirst");
  auto self = this->self<SVKECSWellcomViewController>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  const double shift = englishStatusShift();
  if (shift > 0) {
    auto strip = ui::View::create(ui::RectMake(0, 0, screen.width, 20));
    strip->setBackgroundColor(ui::Color::white(0.5));
    view()->addSubview(strip);
  }
  // Leaves out the 20 points of the status strip: on a screen 480 high with a shift of 20, the
  // pages run from 20 to 480.
  const double height = screen.height - 20;
  wellcomScrollVew_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, shift, screen.width, height));
  wellcomScrollVew_->setPagingEnabled(true);
  wellcomScrollVew_->setBounces(false);
  wellcomScrollVew_->setShowsHorizontalScrollIndicator(false);
  wellcomScrollVew_->setShowsVerticalScrollIndicator(false);
  wellcomScrollVew_->setBackgroundColor(ui::Color::rgb(0, 1, 0, 1));
  // Five pages on a 320 screen make the content 1600 wide. Its height equals the scroll view's, so
  // there is nothing to scroll vertically.
  wellcomScrollVew_->setContentSize(ui::SizeMake(kPages * screen.width, height));
  for (int i = 0; i < kPages; ++i) {
    const std::string name = "wellcom0" + std::to_string(i + 1) + ".png";
    auto page = ui::ImageView::create(ui::Image::named(name));
    page->setFrame(ui::RectMake(i * screen.width, 0, screen.width, height));
    // The skip button sits inside the picture, so the picture has to accept touches for the button
    // to receive them.
    page->setUserInteractionEnabled(true);
    auto skip = ui::Button::create(ui::RectMake(240, 10, 75, 30));
    skip->setTitle("跳过指引", ui::ControlStateNormal);
    skip->setBackgroundColor(ui::Color::rgb(1, 0.5, 0, 1));
    skip->layer().setCornerRadius(4);
    onTouchUpInside(skip, self, &SVKECSWellcomViewController::skipWellcom);
    page->addSubview(skip);
    skipButtons_.push_back(skip);
    wellcomScrollVew_->addSubview(page);
  }
  // Placed in content coordinates on the last page: on a 320 screen x is 4 * 320 + 80 = 1360,
  // which centres the 160-wide button there.
  startButton_ = ui::Button::create(ui::RectMake((kPages - 1) * screen.width + 80, height * 0.6, 160, 40));
  startButton_->setTitle("开 始 体 验", ui::ControlStateNormal);
  startButton_->setBackgroundColor(ui::Color::rgb(0.5, 0, 0.5, 1));
  startButton_->layer().setCornerRadius(6);
  onTouchUpInside(startButton_, self, &SVKECSWellcomViewController::skipWellcom);
  wellcomScrollVew_->addSubview(startButton_);
  view()->addSubview(wellcomScrollVew_);
}

// Each tap builds a new login in its own navigation controller.
void SVKECSWellcomViewController::skipWellcom() {
  auto navigation = ui::NavigationController::create(ui::ViewController::make<SVKECSLoginViewController>());
  navigation->setNavigationBarHidden(true);
  presentViewController(navigation, true);
}
