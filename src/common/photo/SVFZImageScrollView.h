#pragma once

// SVFZImageScrollView: one zoomable picture of the friend-zone photo pager.
// Setting `index` loads that page's full picture into the zoom view
// (SVFZScrollPhotoView, an SVPhotoView) with the page's cached thumbnail
// meanwhile; every page then zooms between 1.0 and 2.0 over a zoom view the
// size of the bounds, the picture aspect-fitted in it. A single tap reports
// didTapAtIndex 0.3 s later; a double tap cancels that and zooms to the
// maximum, or back to the minimum; a pan on the picture reports panAtIndex.
// A resize keeps the picture point at the centre and the zoom scale
// (clamped), or the new minimum when it was at the minimum.
//
// Made with ui::View::make<SVFZImageScrollView>(frame); owned by its page's
// view; the delegate is held weakly. Main thread only.

#include <memory>

#include "common/photo/SVPhotoView.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/scroll/ScrollView.h"

namespace ui {
class TapGestureRecognizer;
}

class SVFZImageScrollViewDelegate {
 public:
  virtual ~SVFZImageScrollViewDelegate() = default;
  virtual void didTapAtIndex(int index) = 0;
  virtual void panAtIndex(int index) = 0;
};

// The zoom view: an SVPhotoView that reports pans on the picture; its pan
// runs beside every other recogniser (the pager's swipe).
class SVFZScrollPhotoView : public SVPhotoView, public ui::GestureRecognizerDelegate {
 public:
  bool gestureRecognizer(ui::GestureRecognizer& /*recognizer*/, ui::GestureRecognizer& /*other*/) override {
    return true;
  }
  using ui::GestureRecognizerDelegate::gestureRecognizer;
  std::string className() const override { return "SVFZScrollPhotoView"; }
  void initWithFrame(const ui::Rect& frame) override;
  void setSvDelegate(const std::shared_ptr<SVFZImageScrollViewDelegate>& delegate) { svDelegate_ = delegate; }

 private:
  std::weak_ptr<SVFZImageScrollViewDelegate> svDelegate_;
};

class SVFZImageScrollView : public ui::ScrollView,
                            public ui::ScrollViewDelegate,
                            public SVFZImageScrollViewDelegate {
 public:
  static constexpr const char* kPlaceholder = "SVFZDefault";
  static constexpr double kMaximumZoomScale = 2.0;

  ~SVFZImageScrollView() override;
  std::string className() const override { return "SVFZImageScrollView"; }
  void initWithFrame(const ui::Rect& frame) override;
  void layoutSubviews() override;
  void setFrame(const ui::Rect& frame) override;

  unsigned index() const { return index_; }
  // Stores the position and loads its picture.
  void setIndex(unsigned index);
  std::shared_ptr<SVFZImageScrollViewDelegate> svDelegate() const { return svDelegate_.lock(); }
  void setSvDelegate(const std::shared_ptr<SVFZImageScrollViewDelegate>& delegate) { svDelegate_ = delegate; }
  const std::shared_ptr<SVFZScrollPhotoView>& zoomView() const { return zoomView_; }
  const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }
  ui::Size imageSize() const { return imageSize_; }

  void displayImage(const std::shared_ptr<ui::Image>& image);
  void configureForImageSize(ui::Size size);
  void setMaxMinZoomScalesForCurrentBounds();

  // ui::ScrollViewDelegate
  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
  // SVFZImageScrollViewDelegate: the zoom view's pans, passed on with the page.
  void didTapAtIndex(int /*index*/) override {}
  void panAtIndex(int index) override;

 private:
  void getImage();
  void sigleTap();
  void sigTap();
  void doubleTap();
  void prepareToResize();
  void recoverFromResizing();

  unsigned index_ = 0;
  std::weak_ptr<SVFZImageScrollViewDelegate> svDelegate_;
  std::shared_ptr<SVFZScrollPhotoView> zoomView_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;
  ui::Size imageSize_;
  ui::Point pointToCenterAfterResize_;
  double scaleToRestoreAfterResize_ = 0;
};
