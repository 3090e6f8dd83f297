#pragma once

// ScrollView: a view whose bounds origin is the scroll position (contentOffset)
// over a content area of contentSize, with insets, paging, bouncing and zoom,
// and the scroll delegate of the platform. It follows a finger: its pan
// recogniser (panGestureRecognizer) begins once a touch on it or on a subview
// has moved past the pan's threshold along an axis it can scroll, cancels the
// subviews' touches and runs the same drag sequence as the drag drivers
// (translation one to one, release velocity in points per second). A tap is
// not a pan, so taps on cells and buttons inside keep working. Inner
// recognisers come first: an inner pan that begins (a cell's horizontal
// swipe menu, an inner scroll view along its own axis) wins, and a pending
// swipe recogniser of a subview that accepts the finger's direction makes
// the pan give way. Tests and screens can also drive it through
// setContentOffset and the drag, pinch and status-bar drivers, which call
// the delegate in the platform's order.
//
// The drag model is deterministic: the content follows the finger one to one
// (no rubber-band resistance when pulled past an edge; past an edge only when
// `bounces`), releasing carries no momentum, and the content then comes to
// rest at once within its insets, or on the nearest page (at most one page
// from where the drag began; the release velocity picks the direction) when
// paging. Coming to rest counts as decelerating. Animated scrolls and zooms
// apply at once; their end is reported on the next turn of the main queue.
//
// Created with View::make<ScrollView>(frame) like any view; owned by its
// superview; the delegate is held weakly. Main thread only. Drivers report
// refusals as a false answer (scrolling disabled, nothing to zoom).

#include <memory>

#include "platform/ui/views/View.h"

namespace ui {

class PanGestureRecognizer;
class ScrollView;

// The scroll delegate. Every operation is optional (default bodies).
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;

  virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
  virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
  // `targetContentOffset` is where the content will come to rest; the
  // delegate may change it.
  virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                         Point& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
  // The view that zooming scales; without one the scroll view does not zoom.
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& /*scrollView*/) {
    return nullptr;
  }
  virtual void scrollViewWillBeginZooming(ScrollView& /*scrollView*/,
                                          const std::shared_ptr<View>& /*view*/) {}
  virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, const std::shared_ptr<View>& /*view*/,
                                       double /*scale*/) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
};

enum class ScrollViewIndicatorStyle { Default = 0, Black = 1, White = 2 };

inline constexpr double ScrollViewDecelerationRateNormal = 0.998;
inline constexpr double ScrollViewDecelerationRateFast = 0.99;

class ScrollView : public View {
 public:
  std::string className() const override { return "ScrollView"; }
  void initWithFrame(const Rect& frame) override;

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

  // --- Content and position --------------------------------------------------
  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset) { setContentOffset(offset, false); }
  // Not clamped, as on the platform. Animated: the end of the scrolling
  // animation is reported on the next turn of the main queue when the offset
  // changed.
  void setContentOffset(Point offset, bool animated);
  const EdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  const EdgeInsets& scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { scrollIndicatorInsets_ = insets; }
  // Scrolls the least distance that shows `rect` (content coordinates).
  void scrollRectToVisible(const Rect& rect, bool animated);
  // The range the content rests in: from (-left, -top) inset to the far
  // edge of the content plus its inset (never below the minimum).
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // `offset` clamped to the resting range.
  Point clampedContentOffset(Point offset) const;

  // --- Behaviour -------------------------------------------------------------
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
  void setDirectionalLockEnabled(bool enabled) { directionalLockEnabled_ = enabled; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool cancels) { canCancelContentTouches_ = cancels; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate) { decelerationRate_ = rate; }

  // --- Indicators (recorded; nothing is drawn) -------------------------------
  bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }
  ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(ScrollViewIndicatorStyle style) { indicatorStyle_ = style; }
  void flashScrollIndicators() {}

  // --- Zoom ------------------------------------------------------------------
  double zoomScale() const { return zoomScale_; }
  // Clamped to the minimum and maximum. Only with a view for zooming from the
  // delegate: that view is scaled with its frame at the content's origin, the
  // content size becomes its frame size, the centre of the visible area
  // stays where it was (clamped to the content) and scrollViewDidZoom
  // follows. Animated: scrollViewDidEndZooming on the next main-queue turn.
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale);
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale);
  bool bouncesZoom() const { return bouncesZoom_; }
  void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
  // Zooms so that `rect` (in the zoomed view's unscaled space) fills the
  // bounds as far as the limits allow, centred.
  void zoomToRect(const Rect& rect, bool animated);

  // --- State -----------------------------------------------------------------
  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isZooming() const { return zooming_; }
  bool isZoomBouncing() const { return false; }

  // The pan that drags the content; owned by this view.
  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }
  // Declines its own pan across the axes it cannot scroll and in favour of a
  // subview's swipe in the finger's direction; agrees to anything else.
  bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;

  // --- Test drivers ----------------------------------------------------------
  // A finger drag moving the content by `translation` (positive y pulls the
  // content down), then released with `velocity` (in content offset terms:
  // positive y moves towards the end). Calls willBeginDragging, didScroll,
  // willEndDragging, didEndDragging and, when the content still has to come
  // to rest, willBeginDecelerating, didScroll and didEndDecelerating.
  // False when scrolling is disabled.
  bool simulateDrag(Point translation, Point velocity = {});
  // The same in steps, for tests that look at the state while the finger is down.
  bool beginDragging();
  void dragBy(Point translation);
  void endDragging(Point velocity = {});
  // A pinch multiplying the zoom scale by `factor`: willBeginZooming,
  // didZoom, didEndZooming. False without a view for zooming.
  bool simulatePinch(double factor);
  // A tap on the status bar: when scrollsToTop and the delegate agrees, the
  // content scrolls to its top (animated) and didScrollToTop follows.
  bool simulateStatusBarTap();

 protected:
  void setBounds(const Rect& bounds) override;
  // Called when the content offset changed, before scrollViewDidScroll.
  // Tables and collections bring their visible cells up to date here.
  virtual void contentOffsetDidChange() {}
  // Whether the content can move along an axis during a drag.
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

 private:
  void handlePan(PanGestureRecognizer& pan);
  bool subviewSwipeAccepts(const PanGestureRecognizer& pan, Point translation) const;
  Point restingOffset(Point offset, Point velocity) const;
  Point pagedOffset(Point offset, Point velocity) const;
  void applyZoomScale(double scale, const std::shared_ptr<View>& zoomView);
  void afterAnimation(void (ScrollView::*report)());
  void reportEndScrollingAnimation();
  void reportEndZooming();
  std::shared_ptr<View> zoomingView();

  std::weak_ptr<ScrollViewDelegate> delegate_;
  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets scrollIndicatorInsets_;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool directionalLockEnabled_ = false;
  bool scrollsToTop_ = true;
  bool delaysContentTouches_ = true;
  bool canCancelContentTouches_ = true;
  double decelerationRate_ = ScrollViewDecelerationRateNormal;
  bool showsHorizontalScrollIndicator_ = true;
  bool showsVerticalScrollIndicator_ = true;
  ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  bool bouncesZoom_ = true;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool zooming_ = false;
  Point dragStartOffset_;
  std::shared_ptr<PanGestureRecognizer> pan_;
};

}  // namespace ui
