/*
 * Runs the check that stands between opening the module and its first real page. viewDidLoad
 * builds the face and sends the check; the answer comes back to handle(), which stops the spinner
 * and either schedules a push, offers a retry or stays put. The button under the spinner goes
 * through cancelOrLink, which uses isLInk_ to tell a running retry from an idle screen: a retry
 * sets the flag, and a cancel or an answer clears it. Callbacks hold the screen weakly, so an
 * answer that arrives after it is gone has no effect.
 */
#include "english/screens/entry/SVKELinkingController.h"

#include <chrono>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/screens/guide/SVKEGuideController.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Screen.h"

namespace {
constexpr auto kTransitionDelay = std::chrono::milliseconds(500);
}

void SVKELinkingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The face comes first because loadData starts actor_, which buildUIFace creates.
  buildUIFace();
  loadData();
}

void SVKELinkingController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Hidden on each appearance and not just once, because backTo turns the bar on and a page pushed
  // above may do so too.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void SVKELinkingController::buildUIFace() {
  auto self = this->self<SVKELinkingController>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  view()->setBackgroundColor(ui::Color::rgb(0.2, 0.7176, 0.651, 1.0));
  // The optional background goes in first so that it lies under the button, logo and spinner;
  // without it the plain colour shows.
  if (image) {
    auto background = ui::ImageView::create(image);
    background->setFrame(view()->bounds());
    view()->addSubview(background);
  }
  backButton_ = ui::Button::create(ui::RectMake(10, 20, 40, 40));
  backButton_->setBackgroundImage(ui::Image::named("KEicon_back_normal"), ui::ControlStateNormal);
  onTouchUpInside(backButton_, self, &SVKELinkingController::backTo);
  view()->addSubview(backButton_);
  // Any role name other than "student", an empty one included, gets the second logo. The name only
  // picks the picture: the page opened later depends on the role number in the answer.
  const bool pupil = roleName == "student";
  logo_ = ui::ImageView::create(ui::Image::named(pupil ? "KEstu_logo" : "KEtea_logo"));
  // The x positions are made for a width of 320: 64 + 192 leaves 64 on the right as well. The
  // spinner and the button below follow the height instead, at 240 and 360 on a screen 480 high.
  logo_->setFrame(ui::RectMake(64, 40 + englishStatusShift(), 192, 152));
  view()->addSubview(logo_);
  actor_ = MyIndicatorView::create(ui::RectMake(126, screen.height / 2, 67, 56), ui::Image::named("KEload"));
  view()->addSubview(actor_);
  cancel_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancel_->setFrame(ui::RectMake(92, screen.height * 3 / 4, 135, 50));
  cancel_->setBackgroundImage(ui::Image::named("KEtry"), ui::ControlStateNormal);
  cancel_->setTitle(kCancelTitle, ui::ControlStateNormal);
  cancel_->setTitleColor(ui::Color::rgb(0.2, 0.2, 0.2), ui::ControlStateNormal);
  cancel_->titleLabel()->setFont(ui::Font::systemFont(25));
  onTouchUpInside(cancel_, self, &SVKELinkingController::cancelOrLink);
  view()->addSubview(cancel_);
  view()->setUserInteractionEnabled(true);
}

void SVKELinkingController::loadData() {
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  std::weak_ptr<SVKELinkingController> weak = this->self<SVKELinkingController>();
  manager->checkEntry([weak](const english::EntryResult& result) {
    if (auto screen = weak.lock()) screen->handle(result);
  });
  // handle() stops the spinner, so the answer is expected after this line and not from inside
  // checkEntry.
  actor_->startAnimating();
}

void SVKELinkingController::handle(const english::EntryResult& result) {
  // Cleared for every answer, so the next tap on the button starts a new check instead of
  // cancelling one.
  isLInk_ = false;
  actor_->stopAnimating();
  std::weak_ptr<SVKELinkingController> weak = this->self<SVKELinkingController>();
  switch (result.route) {
    case english::EntryRoute::GuideNotOpened:
    case english::EntryRoute::GuideApplying: {
      // transitionOther turns these codes into the guide's type: 201 gives type 1 and 202 gives
      // type 2.
      const int errcode = result.route == english::EntryRoute::GuideNotOpened ? 201 : 202;
      rt::performAfterDelay(weak, kTransitionDelay, [weak, errcode] {
        if (auto screen = weak.lock()) screen->transitionOther(errcode);
      });
      break;
    }
    case english::EntryRoute::Student:
    case english::EntryRoute::Teacher: {
      const int role = result.role;
      rt::performAfterDelay(weak, kTransitionDelay, [weak, role] {
        if (auto screen = weak.lock()) screen->tranToMain(role);
      });
      break;
    }
    case english::EntryRoute::Failed: {
      // Only the title changes here. The flag cleared above already makes the next tap a retry.
      cancel_->setTitle(kRetryTitle, ui::ControlStateNormal);
      ui::AlertView::create("", result.error, nullptr, "我知道了")->show();
      break;
    }
    case english::EntryRoute::Stay:
      break;
  }
}

void SVKELinkingController::transitionOther(int errcode) {
  auto navigation = navigationController();
  // The screen may have been popped during the delay while something still holds it; without a
  // navigation controller there is nowhere to push.
  if (!navigation) return;
  auto guide = ui::ViewController::make<SVKEGuideController>();
  guide->type = 1;
  navigation->pushViewController(guide, true);
  if (errcode == 202) guide->type = 2;
}

void SVKELinkingController::tranToMain(int role) {
  auto navigation = navigationController();
  if (!navigation) return;
  std::shared_ptr<ui::ViewController> container;
  // The role is mapped to a route a second time here, so a role that is neither teacher nor pupil
  // pushes nothing even if this is called directly.
  switch (english::EnglishManager::routeForRole(role)) {
    case english::EntryRoute::Teacher: container = ui::ViewController::make<SVKETMainVC>(); break;
    case english::EntryRoute::Student: container = ui::ViewController::make<SVKESMainVC>(); break;
    default: return;
  }
  navigation->pushViewController(container, true);
}

void SVKELinkingController::cancelOrLink() {
  if (isLInk_) {
    cancel_->setTitle(kCancelledTitle, ui::ControlStateNormal);
    isLInk_ = false;
    actor_->stopAnimating();
    return;
  }
  cancel_->setTitle(kRetryingTitle, ui::ControlStateNormal);
  // Set before the check is sent, because the answer clears it; the other order could mark a
  // finished retry as running.
  isLInk_ = true;
  loadData();
}

void SVKELinkingController::backTo() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Undoes the hiding done in viewWillAppear, so the page underneath gets its bar back.
  navigation->setNavigationBarHidden(false, false);
  navigation->popViewControllerAnimated(true);
}

// Opaque colours stay opaque: (0.4, 0.6, 0.8, 1) at 0.5 becomes (0.2, 0.3, 0.4, 1), while an alpha
// of 0.8 would drop to 0.4. `percent` is a factor, not a number out of 100, and is not limited
// here.
ui::Color SVKELinkingController::getPercentColorFromColor(const ui::Color& color, double percent) {
  const double alpha = color.a() < 1 ? color.a() * percent : 1;
  return ui::Color::rgb(color.r() * percent, color.g() * percent, color.b() * percent, alpha);
}
