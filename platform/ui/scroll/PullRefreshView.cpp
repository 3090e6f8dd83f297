/*
 * Turns the scroll events forwarded by the owner into one of four states and a temporary content
 * inset. Did-scroll calls measure the pull and switch between Normal and Pulling; the end of a
 * drag may enter Loading, which opens the inset before the delegate hears of it; the finish call
 * closes the inset and returns to Normal. state_ decides how an event is treated, and setState
 * changes it together with the labels, arrow and spinner. On release the content is not moved from
 * here: the scroll view settles it within the inset set during the end-of-drag call.
 */
#include "platform/ui/scroll/PullRefreshView.h"

#include <algorithm>

#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui {

namespace {

const Color kPullTextColor = Color::rgb255(87, 108, 137);

// A plain arrow pointing down, drawn once.
std::shared_ptr<Image> pullArrowImage() {
  GraphicsContext context({23, 60}, 2);
  context.setFillColor(kPullTextColor);
  // The shaft ends at y 40 and the head starts at y 38, so they overlap by 2 points and leave no
  // gap.
  context.fillRect({{9, 8}, {5, 32}});
  context.beginPath();
  context.moveTo(2, 38);
  context.addLineTo(21, 38);
  context.addLineTo(11.5, 52);
  context.closePath();
  context.fillPath();
  return context.makeImage();
}

}  // namespace

std::shared_ptr<PullRefreshView> PullRefreshView::createHeader(const Rect& frame) {
  auto view = make<PullRefreshView>(frame);
  view->direction_ = PullRefreshDirection::Down;
  view->setNeedsLayout();
  view->layoutIfNeeded();
  view->setState(PullRefreshState::Normal);
  return view;
}

// initWithFrame has already chosen the look of a header, since direction_ starts as Down. Once it
// is Up, the strip belongs at the top of the frame and the text and arrow must be chosen again.
std::shared_ptr<PullRefreshView> PullRefreshView::createFooter(const Rect& frame) {
  auto view = make<PullRefreshView>(frame);
  view->direction_ = PullRefreshDirection::Up;
  view->setNeedsLayout();
  view->layoutIfNeeded();
  view->setState(PullRefreshState::Normal);
  return view;
}

void PullRefreshView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setAutoresizingMask(ViewAutoresizingFlexibleWidth);
  setBackgroundColor(Color::rgb255(226, 231, 237));

  statusLabel_ = Label::create();
  statusLabel_->setFont(Font::boldSystemFont(13));
  statusLabel_->setTextColor(kPullTextColor);
  statusLabel_->setTextAlignment(TextAlignment::Center);
  statusLabel_->setBackgroundColor(Color::clear());
  addSubview(statusLabel_);

  lastUpdatedLabel_ = Label::create();
  lastUpdatedLabel_->setFont(Font::systemFont(12));
  lastUpdatedLabel_->setTextColor(kPullTextColor);
  lastUpdatedLabel_->setTextAlignment(TextAlignment::Center);
  lastUpdatedLabel_->setBackgroundColor(Color::clear());
  addSubview(lastUpdatedLabel_);

  arrowView_ = ImageView::create(pullArrowImage());
  addSubview(arrowView_);

  activityView_ = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
  addSubview(activityView_);
  // Comes last because setState uses all four subviews. No delegate is set yet, so the date line
  // stays empty until refreshLastUpdatedDate is called or the state is next set to Normal.
  setState(PullRefreshState::Normal);
}

// A header 400 high has its strip at 400 - 60 = 340, with the status text at 352 and the date at
// 370. A footer's strip starts at 0, whatever its height.
void PullRefreshView::layoutSubviews() {
  const Rect b = bounds();
  // The strip sits at the edge that meets the content.
  const double top = direction_ == PullRefreshDirection::Down ? b.size.height - kStripHeight : 0;
  lastUpdatedLabel_->setFrame({{0, top + 30}, {b.size.width, 20}});
  statusLabel_->setFrame({{0, top + 12}, {b.size.width, 20}});
  arrowView_->setFrame({{25, top}, {23, 60}});
  activityView_->setFrame({{25, top + 20}, {20, 20}});
}

std::string PullRefreshView::textForState(PullRefreshDirection direction, PullRefreshState state) {
  const bool down = direction == PullRefreshDirection::Down;
  switch (state) {
    case PullRefreshState::Pulling:
      return down ? "松开即可刷新" : "松开即可加载更多";
    case PullRefreshState::Normal:
      return down ? "下拉可以刷新" : "上拉加载更多";
    case PullRefreshState::Loading:
      return "加载中...";
    case PullRefreshState::NoMore:
      return "没有更多了";
  }
  return {};
}

// An empty text still counts as set and blanks the label; there is no way back to the default
// text.
void PullRefreshView::setTextForState(PullRefreshState state, const std::string& text) {
  stateTexts_[static_cast<int>(state)] = text;
}

// Changes the look but no inset, so callers pair it with setLoadingInset where the content must be
// held or let go. Setting Normal also asks the delegate for the date again, even if the state was
// Normal before.
void PullRefreshView::setState(PullRefreshState state) {
  state_ = state;
  const auto& custom = stateTexts_[static_cast<int>(state)];
  statusLabel_->setText(custom ? *custom : textForState(direction_, state));
  const bool loading = state == PullRefreshState::Loading;
  if (loading) {
    activityView_->startAnimating();
  } else {
    activityView_->stopAnimating();
  }
  arrowView_->setHidden(loading || state == PullRefreshState::NoMore);
  // The arrow points away from the content while pulling, towards it otherwise.
  const bool pointsDown = (state == PullRefreshState::Pulling) != (direction_ == PullRefreshDirection::Down);
  arrowView_->setTransform(pointsDown ? AffineTransform{} : AffineTransform::makeRotation(3.14159265358979323846));
  if (state == PullRefreshState::Normal) refreshLastUpdatedDate();
}

void PullRefreshView::refreshLastUpdatedDate() {
  auto owner = delegate();
  const auto date = owner ? owner->refreshLastUpdated(*this) : std::nullopt;
  if (!date) {
    lastUpdatedLabel_->setText("");
    return;
  }
  rt::DateFormatter formatter("MM-dd HH:mm");
  lastUpdatedLabel_->setText("最后更新: " + formatter.stringFromDate(*date));
}

// Measured from the content's own edge, not from the inset, so an open loading inset does not
// alter the result. A header at offset -70 gives 70; a footer under content 1000 high in a view
// 400 high gives 60 at offset 660.
double PullRefreshView::pullDistance(const ScrollView& scrollView) const {
  const Point offset = scrollView.contentOffset();
  if (direction_ == PullRefreshDirection::Down) return -offset.y;
  const double height = scrollView.bounds().size.height;
  const double end = std::max(scrollView.contentSize().height, height);
  return offset.y + height - end;
}

// The value replaces the inset on this view's edge rather than adding to it; the other three edges
// keep theirs.
void PullRefreshView::setLoadingInset(ScrollView& scrollView, double inset) {
  EdgeInsets insets = scrollView.contentInset();
  double& edge = direction_ == PullRefreshDirection::Down ? insets.top : insets.bottom;
  if (edge == inset) return;
  edge = inset;
  scrollView.setContentInset(insets);
}

void PullRefreshView::placeFooter(const ScrollView& scrollView) {
  const double end = std::max(scrollView.contentSize().height, scrollView.bounds().size.height);
  Rect f = frame();
  if (f.origin.y == end && f.size.width == scrollView.bounds().size.width) return;
  f.origin.y = end;
  f.size.width = scrollView.bounds().size.width;
  setFrame(f);
}

void PullRefreshView::refreshScrollViewDidScroll(ScrollView& scrollView) {
  // Done before the NoMore check, so a footer that ignores pulls still follows the end of the
  // content.
  if (direction_ == PullRefreshDirection::Up) placeFooter(scrollView);
  if (state_ == PullRefreshState::NoMore) return;
  const double distance = pullDistance(scrollView);
  if (state_ == PullRefreshState::Loading) {
    // The inset shrinks as the content scrolls back over the strip: 60 while pulled 80, 30 at 30,
    // 0 once inside the content. The clamp needs loadingInset_ to be zero or more.
    setLoadingInset(scrollView, std::clamp(distance, 0.0, loadingInset_));
    return;
  }
  // Moves without a finger, such as settling or setContentOffset, never switch between Normal and
  // Pulling. A distance equal to the trigger leaves either state as it is.
  if (!scrollView.isDragging()) return;
  auto owner = delegate();
  const bool loading = owner && owner->refreshIsLoading(*this);
  if (state_ == PullRefreshState::Pulling && distance < triggerDistance_ && distance > 0 && !loading) {
    setState(PullRefreshState::Normal);
  } else if (state_ == PullRefreshState::Normal && distance > triggerDistance_ && !loading) {
    setState(PullRefreshState::Pulling);
  }
  setLoadingInset(scrollView, 0);
}

void PullRefreshView::refreshScrollViewDidEndDragging(ScrollView& scrollView) {
  if (state_ == PullRefreshState::NoMore || state_ == PullRefreshState::Loading) return;
  auto owner = delegate();
  const bool loading = owner && owner->refreshIsLoading(*this);
  // The distance decides here, not the state, and a release at exactly the trigger distance counts
  // as a pull.
  if (pullDistance(scrollView) < triggerDistance_ || loading) {
    if (state_ == PullRefreshState::Pulling) setState(PullRefreshState::Normal);
    return;
  }
  setState(PullRefreshState::Loading);
  // Must happen within the end-of-drag call: the scroll view then works out its resting place
  // anew, so content released at -80 settles at -60 instead of 0.
  setLoadingInset(scrollView, loadingInset_);
  // Reported last: the owner may finish its load at once.
  if (owner) owner->refreshDidTrigger(*this, direction_);
}

void PullRefreshView::refreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
  // Cleared before clamping, so the resting place is worked out without the strip: a header held
  // at -60 goes back to 0. During a drag the content is left to the finger.
  setLoadingInset(scrollView, 0);
  const Point offset = scrollView.contentOffset();
  const Point resting = scrollView.clampedContentOffset(offset);
  if (!scrollView.isDragging() && !(resting == offset)) scrollView.setContentOffset(resting, true);
  // An owner that found no further data can set NoMore before this call and keep it.
  if (state_ == PullRefreshState::NoMore) return;
  setState(PullRefreshState::Normal);
}

std::string PullRefreshView::descriptionDetails() const {
  return " state=" + std::to_string(static_cast<int>(state_));
}

}  // namespace ui
