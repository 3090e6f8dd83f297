/*
 * Scrolls by moving the origin of the bounds, which is the content offset; offset changes pass
 * through setBounds, which tells the delegate. The pan recognizer and simulateDrag both run
 * beginDragging, dragBy and endDragging in that order, and the last picks a resting offset from
 * the insets, the pages or the delegate. Zooming scales the view the delegate names, resizes the
 * content to match and then corrects the offset. Nothing is moved in steps over time: an animated
 * change takes effect at once and its end is reported later from the main queue.
 */
#include "platform/ui/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/input/Touch.h"

namespace ui {

void ScrollView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setClipsToBounds(true);
  // The view keeps the recognizer in pan_, so a strong reference in its callback would form a
  // cycle and neither would be freed.
  std::weak_ptr<rt::Object> weak = weak_from_this();
  pan_ = GestureRecognizer::make<PanGestureRecognizer>(this, [weak](GestureRecognizer& recognizer) {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
      self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
  });
  addGestureRecognizer(pan_);
}

// --- Touches ---------------------------------------------------------------------

void ScrollView::handlePan(PanGestureRecognizer& pan) {
  using S = GestureRecognizerState;
  // Delegate calls made during the drag may drop the last outside reference; this keeps the view
  // alive until the handler returns.
  auto guard = shared_from_this();
  // The finger's travel in the space the content moves against.
  const auto space = superview();
  switch (pan.state()) {
    case S::Began:
      // If the drag is refused, dragging_ stays false and the later Changed and Ended events do
      // nothing. Otherwise the travel that led to recognition is applied at once.
      if (!beginDragging()) return;
      [[fallthrough]];
    case S::Changed: {
      const Point t = pan.translationInView(space);
      // Resetting makes each event carry just the new travel: a finger at 10 and then 25 gives 10
      // and 15, not 10 and 25.
      pan.setTranslation(PointZero, space);
      dragBy(t);
      return;
    }
    case S::Ended: {
      const Point v = pan.velocityInView(space);
      // The sign flips because the offset grows as the finger moves up or left: a finger velocity
      // of -300 becomes +300.
      endDragging({-v.x, -v.y});
      return;
    }
    case S::Cancelled:
      endDragging();
      return;
    default:
      return;
  }
}

// Refuses a pan whose main direction cannot scroll, so (3, 8) is refused where only sideways
// scrolling is possible. Equal travel on both axes counts as vertical.
bool ScrollView::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
  if (&recognizer != pan_.get()) return View::gestureRecognizerShouldBegin(recognizer);
  if (!scrollEnabled_) return false;
  const Point t = pan_->translationInView(superview());
  const bool horizontal = std::abs(t.x) > std::abs(t.y);
  const bool alongAxis = horizontal ? canScrollHorizontally() : canScrollVertically();
  if (!alongAxis) return false;
  return !subviewSwipeAccepts(*pan_, t);
}

// Lets a swipe on a view inside the content win over scrolling. It must be enabled, still
// undecided, attached to one of the pan's touches and accept the main direction of travel; swipes
// on the scroll view itself do not count.
bool ScrollView::subviewSwipeAccepts(const PanGestureRecognizer& pan, Point translation) const {
  SwipeGestureRecognizerDirection direction = 0;
  if (std::abs(translation.x) > std::abs(translation.y))
    direction = translation.x > 0 ? SwipeGestureRecognizerDirectionRight : SwipeGestureRecognizerDirectionLeft;
  else
    direction = translation.y > 0 ? SwipeGestureRecognizerDirectionDown : SwipeGestureRecognizerDirectionUp;
  for (const auto& touch : pan.touches()) {
    for (const auto& r : touch->gestureRecognizers()) {
      auto swipe = std::dynamic_pointer_cast<SwipeGestureRecognizer>(r);
      if (!swipe || !swipe->isEnabled() || swipe->state() != GestureRecognizerState::Possible) continue;
      auto owner = swipe->view();
      if (owner && owner.get() != this && owner->isDescendantOfView(this) &&
          (swipe->direction() & direction))
        return true;
    }
  }
  return false;
}

void ScrollView::setBounds(const Rect& bounds) {
  const Point old = contentOffset();
  View::setBounds(bounds);
  // A change of size alone is not reported as a scroll.
  if (contentOffset() == old) return;
  contentOffsetDidChange();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentSize(Size size) { contentSize_ = size; }

// The offset is taken as given, even past the edges; callers that need it in range clamp first.
// With animated set, the end is reported only if the offset was to change.
void ScrollView::setContentOffset(Point offset, bool animated) {
  auto guard = shared_from_this();
  const Point old = contentOffset();
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
  if (animated && !(old == offset)) afterAnimation(&ScrollView::reportEndScrollingAnimation);
}

// Only stored: the offset stays put even if it now lies out of range, until a caller clamps it or
// a drag ends.
void ScrollView::setContentInset(const EdgeInsets& insets) { contentInset_ = insets; }

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Never less than the minimum, which pins short content to its start and keeps the range valid for
// std::clamp. Content 1000 high with a bottom inset of 60 in a view 400 high gives 660; content
// 100 high without insets gives 0, not -300.
Point ScrollView::maximumContentOffset() const {
  const Point min = minimumContentOffset();
  const Size visible = bounds().size;
  return {std::max(min.x, contentSize_.width + contentInset_.right - visible.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - visible.height)};
}

Point ScrollView::clampedContentOffset(Point offset) const {
  const Point min = minimumContentOffset();
  const Point max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// The near edges are checked last, so a rect larger than the view shows its start: from offset 0
// in a view 100 high, a rect from 50 to 250 first gives 150, then 50.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Size visible = bounds().size;
  Point o = contentOffset();
  if (rect.maxX() > o.x + visible.width) o.x = rect.maxX() - visible.width;
  if (rect.minX() < o.x) o.x = rect.minX();
  if (rect.maxY() > o.y + visible.height) o.y = rect.maxY() - visible.height;
  if (rect.minY() < o.y) o.y = rect.minY();
  setContentOffset(clampedContentOffset(o), animated);
}

bool ScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal_ ||
         contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ ||
         contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

// --- Drag ----------------------------------------------------------------------

bool ScrollView::simulateDrag(Point translation, Point velocity) {
  if (!beginDragging()) return false;
  dragBy(translation);
  // Unlike the translation, which follows the finger, this velocity is in the direction of the
  // offset: positive values move towards the end.
  endDragging(velocity);
  return true;
}

bool ScrollView::beginDragging() {
  if (!scrollEnabled_ || isHidden() || !isUserInteractionEnabled()) return false;
  auto guard = shared_from_this();
  tracking_ = true;
  dragging_ = true;
  // Paging counts from here, so that one drag turns at most one page.
  dragStartOffset_ = contentOffset();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  return true;
}

void ScrollView::dragBy(Point translation) {
  if (!dragging_) return;
  Point o = contentOffset();
  if (canScrollHorizontally()) o.x -= translation.x;
  if (canScrollVertically()) o.y -= translation.y;
  // With bounces_ set, the content follows the finger past the edge at full distance, which is
  // what lets a pull header see the pull.
  if (!bounces_) o = clampedContentOffset(o);
  setContentOffset(o);
}

void ScrollView::endDragging(Point velocity) {
  if (!dragging_) return;
  auto guard = shared_from_this();
  auto d = delegate();
  // The delegate receives target by reference and may replace it. A replacement is used without
  // clamping; one equal to the computed offset counts as no choice.
  const Point computed = restingOffset(contentOffset(), velocity);
  Point target = computed;
  if (d) d->scrollViewWillEndDragging(*this, velocity, target);
  const bool chosenByDelegate = !(target == computed);
  const bool willDecelerate = !(target == contentOffset());
  // Cleared before the delegate is told, so isDragging() is already false in that call and in the
  // did-scroll calls of the settling move.
  dragging_ = false;
  tracking_ = false;
  if (d) d->scrollViewDidEndDragging(*this, willDecelerate);
  if (!willDecelerate) return;
  // The delegate may have changed the insets (a refresh header keeps its
  // spinner in view that way); the content comes to rest within the new ones.
  if (!chosenByDelegate) target = restingOffset(contentOffset(), velocity);
  decelerating_ = true;
  if (d) d->scrollViewWillBeginDecelerating(*this);
  setContentOffset(target);
  decelerating_ = false;
  if (d) d->scrollViewDidEndDecelerating(*this);
}

Point ScrollView::restingOffset(Point offset, Point velocity) const {
  return pagingEnabled_ ? pagedOffset(offset, velocity) : clampedContentOffset(offset);
}

// On an axis that can scroll, the result is a multiple of the page size and ignores the insets;
// the other axis is just clamped. With pages of 320 and a drag from 320 to 500, position 1.56 goes
// to 640 for a forward or zero velocity and back to 320 for a backward one.
Point ScrollView::pagedOffset(Point offset, Point velocity) const {
  auto axis = [](double off, double start, double page, double vel, double content) {
    if (page <= 0) return off;
    // A partly filled page counts as a page: content 1000 with pages of 320 ends at page 3. The
    // small subtraction keeps rounding noise in an exact multiple from adding an empty page.
    const double lastPage = std::max(0.0, std::ceil(content / page - 1e-9) - 1);
    const double startPage = std::round(start / page);
    const double position = off / page;
    double target = vel > 0 ? std::ceil(position) : vel < 0 ? std::floor(position) : std::round(position);
    target = std::clamp(target, startPage - 1, startPage + 1);
    return std::clamp(target, 0.0, lastPage) * page;
  };
  const Size page = bounds().size;
  Point result = clampedContentOffset(offset);
  if (canScrollHorizontally())
    result.x = axis(offset.x, dragStartOffset_.x, page.width, velocity.x, contentSize_.width);
  if (canScrollVertically())
    result.y = axis(offset.y, dragStartOffset_.y, page.height, velocity.y, contentSize_.height);
  return result;
}

bool ScrollView::simulateStatusBarTap() {
  if (!scrollsToTop_) return false;
  auto guard = shared_from_this();
  auto d = delegate();
  if (d && !d->scrollViewShouldScrollToTop(*this)) return false;
  // Leaves the horizontal offset alone. The delegate hears of the arrival even if the content was
  // already at the top.
  setContentOffset({contentOffset().x, -contentInset_.top});
  if (d) d->scrollViewDidScrollToTop(*this);
  return true;
}

// --- Zoom ----------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomingView() {
  // Asked afresh for each zoom; without a delegate or a view, zooming does nothing.
  auto d = delegate();
  return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

// The limits apply from the next zoom; the current scale is not adjusted to them.
void ScrollView::setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
void ScrollView::setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }

void ScrollView::setZoomScale(double scale, bool animated) {
  auto view = zoomingView();
  if (!view) return;
  // If the maximum is below the minimum, the minimum wins and the clamp range stays valid.
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  if (scale == zoomScale_) return;
  applyZoomScale(scale, view);
  if (animated) afterAnimation(&ScrollView::reportEndZooming);
}

void ScrollView::applyZoomScale(double scale, const std::shared_ptr<View>& zoomView) {
  auto guard = shared_from_this();
  const Size visible = bounds().size;
  // Taken before zoomScale_ is overwritten. It keeps the middle of the visible area in place:
  // going from scale 1 to 2 at offset 100 in a view 400 wide, the middle moves from 300 to 600 and
  // the offset becomes 400.
  const double ratio = scale / zoomScale_;
  const Point centre{contentOffset().x + visible.width / 2, contentOffset().y + visible.height / 2};
  zoomScale_ = scale;
  zoomView->setTransform(AffineTransform::makeScale(scale, scale));
  // The frame reflects the new transform, so it must be read after it is set. Centring on half
  // that size puts the view's corner at the content origin, and the content size must be updated
  // before the offset is clamped against it.
  const Size zoomed = zoomView->frame().size;
  zoomView->setCenter({zoomed.width / 2, zoomed.height / 2});
  setContentSize(zoomed);
  setContentOffset(clampedContentOffset(
      {centre.x * ratio - visible.width / 2, centre.y * ratio - visible.height / 2}));
  if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

// The rect is in unscaled content coordinates. The smaller ratio is used so that all of it fits: a
// rect of 100 by 200 in a view of 400 by 600 gives 3, not 4. An empty rect asks for the maximum
// scale.
void ScrollView::zoomToRect(const Rect& rect, bool animated) {
  auto view = zoomingView();
  if (!view) return;
  const Size visible = bounds().size;
  double scale = maximumZoomScale_;
  if (rect.width() > 0 && rect.height() > 0)
    scale = std::min(visible.width / rect.width(), visible.height / rect.height());
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  if (scale != zoomScale_) applyZoomScale(scale, view);
  // applyZoomScale kept the old middle, so the offset is set again to centre the rect, or as near
  // as the edges allow.
  setContentOffset(clampedContentOffset({rect.midX() * scale - visible.width / 2,
                                         rect.midY() * scale - visible.height / 2}));
  if (animated) afterAnimation(&ScrollView::reportEndZooming);
}

bool ScrollView::simulatePinch(double factor) {
  auto view = zoomingView();
  if (!view || factor <= 0) return false;
  auto guard = shared_from_this();
  auto d = delegate();
  zooming_ = true;
  if (d) d->scrollViewWillBeginZooming(*this, view);
  const double scale = std::clamp(zoomScale_ * factor, minimumZoomScale_,
                                  std::max(minimumZoomScale_, maximumZoomScale_));
  // Begin and end are reported even when the limits leave the scale unchanged.
  if (scale != zoomScale_) applyZoomScale(scale, view);
  zooming_ = false;
  if (d) d->scrollViewDidEndZooming(*this, view, zoomScale_);
  return true;
}

// --- Animation ends ------------------------------------------------------------

void ScrollView::afterAnimation(void (ScrollView::*report)()) {
  // A report still waiting in the queue does not keep the view alive; if the view has gone by
  // then, it is dropped.
  std::weak_ptr<rt::Object> weak = weak_from_this();
  rt::mainQueue()->async([weak, report] {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) ((*self).*report)();
  });
}

void ScrollView::reportEndScrollingAnimation() {
  if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
}

// The delegate, zoomed view and scale are read when the report runs, so they may differ from those
// at the time of the zoom.
void ScrollView::reportEndZooming() {
  if (auto d = delegate()) d->scrollViewDidEndZooming(*this, zoomingView(), zoomScale_);
}

}  // namespace ui
