#pragma once

// ProgressHUD: the wait panel. It covers the view it is added to (catching
// touches meanwhile) and shows a dark rounded box in its middle, moved by
// xOffset/yOffset, with an indicator (a spinner, a progress ring or a custom
// view, or nothing in text mode), a label and a details label.
//
// show() and hide() change only its visibility; hiding then removes it from
// its superview when removeFromSuperViewOnHide is set and tells the delegate
// hudWasHidden, then runs the completion block: at once when not animated, on
// the next turn of the main queue when animated (hide(false) meanwhile ends it
// at once). hide(animated, delay) hides after `delay` seconds of rt::Clock
// (the manual clock in tests); showWhileExecuting runs work on a global queue
// and hides on the main queue when it returns.
//
// Showing a panel hides at once every other panel shown in its window:
// panels never pile, the newest takes the place of the one a person reads.
//
// Shown on a window, it stays above the views the window takes later, as the
// window's other modal views do. It says what it shows (DrawnText): the label,
// else the details.
//
// Made with create(frame), createWithView(view) (the view's bounds) or
// showHUDAddedTo; owned by its superview; the delegate is held weakly. Main
// thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/style/Font.h"
#include "platform/ui/views/DrawnText.h"
#include "platform/ui/views/View.h"

namespace ui {

class ProgressHUD;

class ProgressHUDDelegate {
 public:
  virtual ~ProgressHUDDelegate() = default;
  virtual void hudWasHidden(ProgressHUD& /*hud*/) {}
};

enum class ProgressHUDMode { Indeterminate = 0, Determinate = 1, AnnularDeterminate = 2, CustomView = 3, Text = 4 };

class ProgressHUD : public View, public DrawnText {
 public:
  static constexpr double kMargin = 20;
  static constexpr double kIndicatorSize = 37;

  static std::shared_ptr<ProgressHUD> create(const Rect& frame) { return make<ProgressHUD>(frame); }
  static std::shared_ptr<ProgressHUD> createWithView(const std::shared_ptr<View>& view);
  // A panel over `view`, added to it, shown, removed again when hidden.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
  // Hides the topmost panel of `view`; false when it has none.
  static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
  static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);
  // The panels shown anywhere under `view` (it included), outermost first.
  static std::vector<std::shared_ptr<ProgressHUD>> shownHUDsWithin(const std::shared_ptr<View>& view);

  void initWithFrame(const Rect& frame) override;
  virtual void initWithView(const std::shared_ptr<View>& view);
  std::string className() const override { return "ProgressHUD"; }

  std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ProgressHUDDelegate>& delegate) { delegate_ = delegate; }
  const std::string& labelText() const { return labelText_; }
  void setLabelText(const std::string& text);
  const std::string& detailsLabelText() const { return detailsLabelText_; }
  void setDetailsLabelText(const std::string& text);
  const Font& labelFont() const { return labelFont_; }
  void setLabelFont(const Font& font) { labelFont_ = font; }
  const Font& detailsLabelFont() const { return detailsLabelFont_; }
  void setDetailsLabelFont(const Font& font) { detailsLabelFont_ = font; }
  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(const std::shared_ptr<View>& view);
  double progress() const { return progress_; }
  void setProgress(double progress);
  double xOffset() const { return xOffset_; }
  void setXOffset(double offset);
  double yOffset() const { return yOffset_; }
  void setYOffset(double offset);
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool dim) { dimBackground_ = dim; }
  bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }
  void setCompletionBlock(std::function<void()> block) { completion_ = std::move(block); }

  bool isShowing() const { return showing_; }
  void show(bool animated);
  void hide(bool animated);
  void hide(bool animated, double delay);
  void showWhileExecuting(std::function<void()> work, bool animated);

  // The box in the bounds: around the indicator and the labels, centred and
  // moved by the offsets.
  Rect boxRect() const;
  void layoutSubviews() override;
  void drawContent(GraphicsContext& context) const override;
  std::string shownText() const override { return labelText_.empty() ? detailsLabelText_ : labelText_; }

 protected:
  std::string descriptionDetails() const override;

 private:
  Size indicatorSize() const;
  void finishHiding();

  std::weak_ptr<ProgressHUDDelegate> delegate_;
  std::string labelText_;
  std::string detailsLabelText_;
  Font labelFont_ = Font::boldSystemFont(16);
  Font detailsLabelFont_ = Font::boldSystemFont(12);
  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::shared_ptr<View> customView_;
  double progress_ = 0;
  double xOffset_ = 0;
  double yOffset_ = 0;
  bool dimBackground_ = false;
  bool removeFromSuperViewOnHide_ = false;
  std::function<void()> completion_;
  bool showing_ = false;
  bool hiding_ = false;  // hidden, the delegate not told yet
};

}  // namespace ui
