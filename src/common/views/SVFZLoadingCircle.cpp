/*
 * Builds the dimmed backdrop when the view loads, then sizes and attaches it to a target view on
 * each showLoading.
 */
#include "common/views/SVFZLoadingCircle.h"

#include "platform/ui/views/Screen.h"

void SVFZLoadingCircle::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setFrame(screen);
  bgView_ = ui::View::create(screen);
  bgView_->setBackgroundColor(ui::Color::black().withAlpha(0.2));
  view()->addSubview(bgView_);
}

// Needs viewDidLoad to have run, since it uses bgView_; a null target is ignored.
void SVFZLoadingCircle::showLoading(const std::shared_ptr<ui::View>& target) {
  if (!target) return;
  const ui::Rect area = target->frame();
  // A target at y 0 and 568 high gives y 64 and height 504.
  view()->setFrame({{area.origin.x, area.origin.y + 64}, {area.size.width, area.size.height - 64}});
  // Later calls reuse the spinner.
  if (!indicator_) {
    indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    bgView_->addSubview(indicator_);
  }
  indicator_->setCenter(bgView_->center());
  indicator_->startAnimating();
  bgView_->setFrame({{0, -64}, area.size});
  target->addSubview(view());
}
