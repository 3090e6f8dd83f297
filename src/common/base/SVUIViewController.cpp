/*
 * Shows one progress panel at a time for a screen and fills in its navigation bar. Both ways of
 * showing a wait panel first hide the current one, then go through presentPanel, which stores the
 * new panel in progress_; an error panel is a wait panel changed afterwards and given a delayed
 * hide. Outside the destructor only hudWasHidden clears progress_, so replacing a panel relies on
 * that callback arriving before hide(false) returns.
 */
#include "common/base/SVUIViewController.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

constexpr ui::Rect kMarkFrame{{0, 64}, {320, 396}};
constexpr ui::Rect kInViewFrame{{0, 64}, {320, 416}};
// The panel's box sits this far above the middle of its area.
constexpr double kBoxOffset = -44;

const ui::Color kBarTitleColor = ui::Color::rgb255(76, 76, 76);

}  // namespace

SVUIViewController::~SVUIViewController() {
  markView_.reset();
  // The panel may sit on the key window and so outlive this screen's view, hence the explicit
  // removal. The delegate goes first so that no callback reaches an object being destroyed.
  if (progress_) {
    progress_->setDelegate(nullptr);
    progress_->removeFromSuperview();
    progress_.reset();
  }
}

void SVUIViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The bars never extend over the screen's view and scroll insets stay as set.
  setExtendedLayoutIncludesOpaqueBars(false);
  setAutomaticallyAdjustsScrollViewInsets(false);
  markView_ = ui::View::create(kMarkFrame);
}

void SVUIViewController::hide(bool animated) {
  // The local pointer keeps the panel alive through the call, since hudWasHidden may empty
  // progress_ meanwhile.
  if (auto panel = progress_) panel->hide(animated);
}

std::shared_ptr<ui::ProgressHUD> SVUIViewController::showWaitingWithTitle(const std::string& title,
                                                                          const std::shared_ptr<ui::View>& /*inView*/,
                                                                          bool animation) {
  // If hudWasHidden does not run within this call, progress_ stays set and the old panel is
  // returned with its old title.
  hide(false);
  // The old panel's callback may have gone to another delegate.
  if (progress_) return progress_;
  auto host = std::static_pointer_cast<ui::View>(ui::Window::keyWindow());
  if (!host) host = view();
  if (!markView_) markView_ = ui::View::create(kMarkFrame);
  const double height = ui::Screen::mainScreen().bounds().size.height;
  // The height follows the real screen: 480 gives 416, so the area ends at the screen's lower
  // edge.
  markView_->setFrame({{0, 64}, {320, height - 64}});
  return presentPanel(title, markView_->frame(), host, animation);
}

std::shared_ptr<ui::ProgressHUD> SVUIViewController::showWaitingWithTitle(const std::string& title, bool animation) {
  return showWaitingWithTitle(title, view(), animation);
}

std::shared_ptr<ui::ProgressHUD> SVUIViewController::showWaitingWithTitle(const std::string& title,
                                                                          const std::shared_ptr<ui::View>& inView) {
  hide(false);
  if (progress_) return progress_;
  return presentPanel(title, kInViewFrame, inView ? inView : view(), true);
}

std::shared_ptr<ui::ProgressHUD> SVUIViewController::showErrorWithTitle(const std::string& title,
                                                                        const std::shared_ptr<ui::View>& inView,
                                                                        bool animation) {
  auto panel = showWaitingWithTitle(title, inView, animation);
  // An empty image view in custom mode takes the spinner's place, so only the text shows.
  panel->setCustomView(ui::View::make<ui::ImageView>());
  panel->setMode(ui::ProgressHUDMode::CustomView);
  panel->hide(animation, kErrorPanelSeconds);
  return panel;
}

std::shared_ptr<ui::ProgressHUD> SVUIViewController::showErrorWithTitle(const std::string& title, bool animation) {
  return showErrorWithTitle(title, view(), animation);
}

void SVUIViewController::hudWasHidden(ui::ProgressHUD& hud) {
  // Only the panel shown now is dropped: an error panel that was replaced
  // before its time ran out must not take the newer panel with it.
  if (progress_.get() != &hud) {
    hud.removeFromSuperview();
    return;
  }
  // The move empties progress_ before the panel is removed, and the local pointer keeps hud valid
  // until that is done.
  if (auto panel = std::move(progress_)) panel->removeFromSuperview();
}

std::shared_ptr<ui::ProgressHUD> SVUIViewController::presentPanel(const std::string& title, const ui::Rect& frame,
                                                                  const std::shared_ptr<ui::View>& host,
                                                                  bool animated) {
  auto panel = ui::ProgressHUD::create(frame);
  panel->setYOffset(kBoxOffset);
  // shared_from_this needs the screen to be held by a shared_ptr already, so no panel can be shown
  // from a constructor. The dynamic cast crosses from the controller's side to the separate
  // delegate base.
  panel->setDelegate(std::dynamic_pointer_cast<ui::ProgressHUDDelegate>(shared_from_this()));
  panel->setLabelText(title);
  host->addSubview(panel);
  // Set before show so that a was-hidden callback from then on finds this panel as the current
  // one.
  progress_ = panel;
  panel->show(animated);
  return panel;
}

void SVUIViewController::setBarTitle(const std::string& title) {
  navigationItem()->setTitle(title);
}

void SVUIViewController::setBarLeftTarget(std::function<void()> action, const std::optional<std::string>& title) {
  auto button = ui::Button::create({{0, 0}, {70, 26}});
  button->setTitleColor(kBarTitleColor, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::gray(), ui::ControlStateHighlighted);
  button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  button->setExclusiveTouch(true);
  // An empty string still counts as a title and gives a button without an image; only nullopt
  // selects the back pictures.
  if (title) {
    button->setTitle(*title, ui::ControlStateNormal);
  } else {
    button->setImage(ui::Image::named("back_normal"), ui::ControlStateNormal);
    button->setImage(ui::Image::named("back_push"), ui::ControlStateHighlighted);
    button->setImage(ui::Image::named("back_push"), ui::ControlStateSelected);
  }
  button->addTarget(nullptr, [action = std::move(action)](ui::Control&) {
    if (action) action();
  }, ui::ControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(button));
}
