/*
 * Paints a progress panel over a view and runs its cycle of showing and hiding. show() and hide()
 * move the panel between three states held in two flags: showing_, hiding_ (a hide still to be
 * finished) and neither. finishHiding() ends a hide by removing the panel if asked, then telling
 * the delegate, then running the completion. boxRect() is the shared geometry: layoutSubviews
 * places the custom view by it and drawContent paints the box, indicator and texts by it.
 */
#include "platform/ui/modal/ProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/modal/VisibleRegistry.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Window.h"

namespace ui {
std::shared_ptr<ProgressHUD> ProgressHUD::createWithView(const std::shared_ptr<View>& view) {
  auto hud = std::make_shared<ProgressHUD>();
  hud->initWithView(view);
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
  auto hud = createWithView(view);
  hud->setRemoveFromSuperViewOnHide(true);
  // Added before show(), which looks at the window and the superview to replace other panels and
  // to register with a window.
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view) {
  std::vector<std::shared_ptr<ProgressHUD>> out;
  if (!view) return out;
  // Looks at direct subviews only, and includes panels that are hidden.
  for (const auto& sub : view->subviews())
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(sub)) out.push_back(hud);
  return out;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
  auto huds = allHUDsForView(view);
  if (huds.empty()) return false;
  // The last panel in subview order is the one hidden, and it leaves its superview whatever it was
  // set to before.
  huds.back()->setRemoveFromSuperViewOnHide(true);
  huds.back()->hide(animated);
  return true;
}

void ProgressHUD::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
  // Stays transparent until show() sets the alpha to 1.
  setAlpha(0);
}

void ProgressHUD::initWithView(const std::shared_ptr<View>& view) {
  initWithFrame(view ? view->bounds() : Rect{});
}

void ProgressHUD::setLabelText(const std::string& text) {
  labelText_ = text;
  setNeedsDisplay();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
  detailsLabelText_ = text;
  setNeedsDisplay();
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  mode_ = mode;
  // The custom view stays a subview in every mode and is merely hidden, so switching back to
  // CustomView shows it again.
  if (customView_) customView_->setHidden(mode != ProgressHUDMode::CustomView);
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHUD::setCustomView(const std::shared_ptr<View>& view) {
  if (customView_) customView_->removeFromSuperview();
  customView_ = view;
  if (view) {
    addSubview(view);
    view->setHidden(mode_ != ProgressHUDMode::CustomView);
  }
  setNeedsLayout();
}

void ProgressHUD::setProgress(double progress) {
  // Keeps the drawn slice within one full turn: 1.5 becomes 1 and -0.2 becomes 0.
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressHUD::setXOffset(double offset) {
  xOffset_ = offset;
  setNeedsLayout();
}

void ProgressHUD::setYOffset(double offset) {
  yOffset_ = offset;
  setNeedsLayout();
}

Size ProgressHUD::indicatorSize() const {
  switch (mode_) {
    case ProgressHUDMode::Text: return SizeZero;
    case ProgressHUDMode::CustomView: return customView_ ? customView_->bounds().size : SizeZero;
    default: return {kIndicatorSize, kIndicatorSize};
  }
}

Rect ProgressHUD::boxRect() const {
  Size indicator = indicatorSize();
  Size label = TextMetrics::sizeOfText(labelText_, labelFont_);
  // The details are measured against the panel's width less four margins: two inside the box and
  // two left outside it.
  Size details = TextMetrics::sizeOfText(detailsLabelText_, detailsLabelFont_,
                                         {bounds().size.width - 4 * kMargin, 0});
  double width = std::max({indicator.width, label.width, details.width}) + 2 * kMargin;
  double height = indicator.height + label.height + details.height + 2 * kMargin;
  if (indicator.height > 0 && label.height > 0) height += 4;
  // Content 60 wide and 100 high gives a square with sides of 100 plus two margins.
  width = std::max(width, height);  // never narrower than high
  Rect b = bounds();
  return RectMake(b.midX() - width / 2 + xOffset_, b.midY() - height / 2 + yOffset_, width, height);
}

void ProgressHUD::layoutSubviews() {
  // Only a custom view needs placing; the other indicators and the texts are painted. It goes to
  // the same spot that drawContent reserves for the indicator.
  if (!customView_) return;
  Rect box = boxRect();
  Size s = customView_->bounds().size;
  customView_->setFrame(RectMake(box.midX() - s.width / 2, box.minY() + kMargin, s.width, s.height));
}

namespace {

void collectShown(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<ProgressHUD>>& out) {
  if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(view); hud && hud->isShowing()) {
    out.push_back(hud);
    // A shown panel ends the search on its branch, so panels nested inside it are not reported.
    return;
  }
  for (const auto& child : view->subviews()) collectShown(child, out);
}

}  // namespace

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::shownHUDsWithin(const std::shared_ptr<View>& view) {
  std::vector<std::shared_ptr<ProgressHUD>> out;
  if (view) collectShown(view, out);
  return out;
}

void ProgressHUD::show(bool) {
  // The newest panel takes the place of any other shown in its window.
  for (const auto& other : shownHUDsWithin(window())) {
    // The list was collected beforehand, so a panel leaving the view tree as it hides does not
    // disturb this loop.
    if (other.get() != this) other->hide(false);
  }
  showing_ = true;
  // Cancels a hide under way: when its callback arrives, finishHiding() sees these flags and does
  // nothing.
  hiding_ = false;
  setHidden(false);
  setAlpha(1);
  // Applies only to a panel placed directly in a window; one inside an ordinary view stays where
  // it is.
  if (auto window = std::dynamic_pointer_cast<Window>(superview())) window->addModalView(sharedAs<ProgressHUD>());
}

void ProgressHUD::hide(bool animated) {
  if (!showing_) {
    // Hiding at once ends an animated hide still under way.
    if (!animated && hiding_) finishHiding();
    return;
  }
  // Both flags change before the transition starts, so a second hide() meanwhile does not start
  // another one.
  showing_ = false;
  hiding_ = true;
  setAlpha(0);
  // The callback holds the panel weakly, so a panel destroyed during the transition gets no
  // finishing step.
  afterTransition(animated, rt::weakCallback(std::weak_ptr<ProgressHUD>(sharedAs<ProgressHUD>()),
                                             [](ProgressHUD& hud) { hud.finishHiding(); }));
}

void ProgressHUD::finishHiding() {
  // Leaving the superview may drop the last other owner, so this reference keeps the panel alive
  // for the delegate and completion calls.
  auto keep = weak_from_this().lock();
  if (showing_ || !hiding_) return;  // shown again meanwhile, or hidden already
  hiding_ = false;
  if (removeFromSuperViewOnHide_) removeFromSuperview();
  if (auto d = delegate()) d->hudWasHidden(*this);
  // Taken out of the member before it runs, so it runs once and may itself set a new completion
  // for the next hide.
  if (auto done = std::move(completion_)) {
    completion_ = nullptr;
    done();
  }
}

void ProgressHUD::hide(bool animated, double delay) {
  // A waiting hide does not keep the panel alive. When the time comes it goes through the ordinary
  // hide(), which does nothing for a panel already fully hidden.
  rt::performAfterDelay(weak_from_this(), rt::seconds(delay),
                        rt::weakCallback(std::weak_ptr<ProgressHUD>(sharedAs<ProgressHUD>()),
                                         [animated](ProgressHUD& hud) { hud.hide(animated); }));
}

void ProgressHUD::showWhileExecuting(std::function<void()> work, bool animated) {
  show(animated);
  std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
  // The work runs off the main thread and the hide is then sent back to the main queue, where
  // views must be used. The panel is captured weakly, so the work runs to its end even if the
  // panel has gone.
  rt::globalQueue()->async([work = std::move(work), weak, animated] {
    if (work) work();
    rt::mainQueue()->async(rt::weakCallback(weak, [animated](ProgressHUD& hud) { hud.hide(animated); }));
  });
}

void ProgressHUD::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  // Painted first so that the box and its content lie over the dimming.
  if (dimBackground_) {
    context.setFillColor(Color::black().withAlpha(0.5));
    context.fillRect(b);
  }
  Rect box = boxRect();
  context.setFillColor(Color::black().withAlpha(0.8));
  context.beginPath();
  context.addRoundedRect(box, 10);
  context.fillPath();

  double y = box.minY() + kMargin;
  Size indicator = indicatorSize();
  Rect spot = RectMake(box.midX() - indicator.width / 2, y, indicator.width, indicator.height);
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(2);
  if (mode_ == ProgressHUDMode::Indeterminate) {
    context.strokeEllipseInRect(spot.insetBy(4, 4));
  } else if (mode_ == ProgressHUDMode::Determinate || mode_ == ProgressHUDMode::AnnularDeterminate) {
    context.strokeEllipseInRect(spot.insetBy(2, 2));
    context.setFillColor(Color::whiteColor());
    context.beginPath();
    // Starting at the centre makes the filled shape a pie slice. The arc begins at the top (-90
    // degrees), so a progress of 0.25 ends at 0 degrees, pointing right.
    context.moveTo(spot.midX(), spot.midY());
    double start = -std::numbers::pi / 2;
    context.addArc(spot.midX(), spot.midY(), spot.size.width / 2 - 4, start,
                   start + progress_ * 2 * std::numbers::pi, true);
    context.closePath();
    context.fillPath();
  }
  // The gap of 4 follows an indicator only; in Text mode the label starts right at the top margin.
  y += indicator.height + (indicator.height > 0 ? 4 : 0);
  Size label = TextMetrics::sizeOfText(labelText_, labelFont_);
  if (label.height > 0) {
    context.drawText(labelText_, RectMake(box.minX(), y, box.size.width, label.height), labelFont_,
                     Color::whiteColor(), TextAlignment::Center, LineBreakMode::TruncateTail, 1);
    y += label.height;
  }
  if (!detailsLabelText_.empty()) {
    // The details take the height left down to the box's bottom edge, with a margin at each side.
    context.drawText(detailsLabelText_, RectMake(box.minX() + kMargin, y, box.size.width - 2 * kMargin,
                                                 box.maxY() - y),
                     detailsLabelFont_, Color::whiteColor(), TextAlignment::Center);
  }
}

std::string ProgressHUD::descriptionDetails() const {
  std::ostringstream os;
  if (!labelText_.empty()) os << " label='" << labelText_ << "'";
  if (!detailsLabelText_.empty()) os << " details='" << detailsLabelText_ << "'";
  // A panel whose animated hide is still under way is already described as hidden.
  os << (showing_ ? " showing" : " hidden");
  return os.str();
}

}  // namespace ui
