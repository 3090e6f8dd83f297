#pragma once

// PullRefreshView: the pull-to-refresh header and the load-more footer of a
// scroll view (most often a table). The owner adds it to the scroll view,
// makes itself the delegate and feeds it the scroll view's events:
//
//   scrollViewDidScroll        -> refreshScrollViewDidScroll(scrollView)
//   scrollViewDidEndDragging   -> refreshScrollViewDidEndDragging(scrollView)
//   its own load has finished  -> refreshScrollViewDataSourceDidFinishedLoading(scrollView)
//                                 (the content then scrolls back within its edge)
//
// A header lies above the content (the owner gives it a frame ending at y 0,
// e.g. (0, -400, width, 400)); a footer places itself below the content (or
// below the visible area when the content is shorter) on every did-scroll.
// Pulling the content more than kTriggerDistance points past its edge turns
// the state from Normal to Pulling; releasing it there, when the delegate
// says no load is under way, reports the pull (refreshDidTrigger, with its
// direction), goes to Loading and holds the content kLoadingInset points
// past the edge (content inset) until the owner says the load has finished,
// which goes back to Normal. A footer set to NoMore ignores pulls until it is
// set back to Normal. States are numbered as stored: 0 pulling, 1 normal,
// 2 loading, 3 no more.
//
// Created with createHeader/createFooter(frame); owned by its scroll view; the
// delegate is held weakly. Main thread only; nothing fails.

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/time/Date.h"
#include "platform/ui/views/View.h"

namespace ui {

class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
class PullRefreshView;

enum class PullRefreshState { Pulling = 0, Normal = 1, Loading = 2, NoMore = 3 };
// Down: the header was pulled down at the top; Up: the footer was pulled up at the end.
enum class PullRefreshDirection { Down = 0, Up = 1 };

class PullRefreshViewDelegate {
 public:
  virtual ~PullRefreshViewDelegate() = default;
  // The pull was released past the trigger distance.
  virtual void refreshDidTrigger(PullRefreshView& view, PullRefreshDirection direction) = 0;
  // Whether the owner's load is under way; a pull then starts nothing.
  virtual bool refreshIsLoading(PullRefreshView& view) = 0;
  // When the data was last updated; nothing leaves the date line empty.
  virtual std::optional<rt::Date> refreshLastUpdated(PullRefreshView& /*view*/) { return std::nullopt; }
};

class PullRefreshView : public View {
 public:
  static constexpr double kTriggerDistance = 65;
  static constexpr double kLoadingInset = 60;
  // The strip at the edge that holds the texts, the arrow and the spinner.
  static constexpr double kStripHeight = 60;

  static std::shared_ptr<PullRefreshView> createHeader(const Rect& frame);
  static std::shared_ptr<PullRefreshView> createFooter(const Rect& frame);
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "PullRefreshView"; }
  void layoutSubviews() override;

  PullRefreshDirection direction() const { return direction_; }
  PullRefreshState state() const { return state_; }
  // Sets the state and its look (texts, arrow, spinner).
  void setState(PullRefreshState state);
  std::shared_ptr<PullRefreshViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<PullRefreshViewDelegate>& delegate) { delegate_ = delegate; }

  // Asks the delegate for the last update and shows it ("最后更新: MM-dd HH:mm").
  void refreshLastUpdatedDate();
  void refreshScrollViewDidScroll(ScrollView& scrollView);
  void refreshScrollViewDidEndDragging(ScrollView& scrollView);
  void refreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView);

  const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const std::shared_ptr<ActivityIndicatorView>& activityView() const { return activityView_; }
  const std::shared_ptr<ImageView>& arrowView() const { return arrowView_; }

  // The texts of each state.
  static std::string textForState(PullRefreshDirection direction, PullRefreshState state);

  // Per-view settings for lists that pull by other distances or name their
  // states otherwise (the defaults are the constants and texts above).
  double triggerDistance() const { return triggerDistance_; }
  void setTriggerDistance(double distance) { triggerDistance_ = distance; }
  double loadingInset() const { return loadingInset_; }
  void setLoadingInset(double inset) { loadingInset_ = inset; }
  // A text of one state in place of textForState's; shown from the next state change.
  void setTextForState(PullRefreshState state, const std::string& text);

 protected:
  std::string descriptionDetails() const override;

 private:
  // How far the content is pulled past this view's edge (positive: past it).
  double pullDistance(const ScrollView& scrollView) const;
  void setLoadingInset(ScrollView& scrollView, double inset);
  void placeFooter(const ScrollView& scrollView);

  PullRefreshDirection direction_ = PullRefreshDirection::Down;
  PullRefreshState state_ = PullRefreshState::Normal;
  std::weak_ptr<PullRefreshViewDelegate> delegate_;
  double triggerDistance_ = kTriggerDistance;
  double loadingInset_ = kLoadingInset;
  std::optional<std::string> stateTexts_[4];
  std::shared_ptr<Label> statusLabel_;
  std::shared_ptr<Label> lastUpdatedLabel_;
  std::shared_ptr<ActivityIndicatorView> activityView_;
  std::shared_ptr<ImageView> arrowView_;
};

}  // namespace ui
