/*
 * Shows one page of a photo viewer, zoomable and centred, and reports taps and pans with the
 * page's index. setIndex picks the page, asks the photo view to load it and resets the zoom. Image
 * size and bounds together give the zoom limits, which are worked out again whenever the frame
 * changes size. Gestures start on the inner photo view: its pans come back through panAtIndex, and
 * its taps are handled here before the delegate hears of them.
 */
#include "common/photo/SVFZImageScrollView.h"

#include <algorithm>
#include <cfloat>
#include <limits>

#include "common/photo/SVFZPageViewControllerData.h"
#include "common/photo/SVNSURL.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

// The time in which a double tap can still call off a pending single tap.
constexpr auto kSingleTapDelay = std::chrono::milliseconds(300);

}  // namespace

void SVFZScrollPhotoView::initWithFrame(const ui::Rect& frame) {
  SVPhotoView::initWithFrame(frame);
  imageView()->setImage(ui::Image::named(kPlaceholderName));
  std::weak_ptr<SVFZScrollPhotoView> weak = std::static_pointer_cast<SVFZScrollPhotoView>(shared_from_this());
  // The handler holds the view weakly, because the view holds the recognizer and a strong pointer
  // would keep both alive. The photo view does not know its page, so it reports 0 and the scroll
  // view puts in the real index.
  auto pan = ui::GestureRecognizer::make<ui::PanGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    auto alive = weak.lock();
    if (!alive) return;
    if (auto delegate = alive->svDelegate_.lock()) delegate->panAtIndex(0);
  });
  // With this and the next setting, touches still reach the view at once while the pan is being
  // recognised.
  pan->setCancelsTouchesInView(false);
  pan->setDelaysTouchesBegan(false);
  pan->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(
      std::static_pointer_cast<SVFZScrollPhotoView>(shared_from_this())));
  addGestureRecognizer(pan);
}

SVFZImageScrollView::~SVFZImageScrollView() {
  svDelegate_.reset();
  // A single tap may still be waiting for its delay when the page goes away.
  rt::cancelPreviousPerformRequests(this);
}

void SVFZImageScrollView::initWithFrame(const ui::Rect& frame) {
  ui::ScrollView::initWithFrame(frame);
  auto self = std::static_pointer_cast<SVFZImageScrollView>(shared_from_this());
  setShowsVerticalScrollIndicator(false);
  setShowsHorizontalScrollIndicator(false);
  setBouncesZoom(true);
  setDecelerationRate(ui::ScrollViewDecelerationRateFast);
  // Being its own delegate is what makes the scroll view ask viewForZoomingInScrollView for the
  // view to scale.
  ui::ScrollView::setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  setBackgroundColor(ui::Color::clear());

  zoomView_ = ui::View::make<SVFZScrollPhotoView>(bounds());
  zoomView_->setDelegate(nullptr);
  zoomView_->setSvDelegate(std::static_pointer_cast<SVFZImageScrollViewDelegate>(self));
  zoomView_->setBackgroundColor(ui::Color::black());
  zoomView_->setUserInteractionEnabled(true);
  zoomView_->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  zoomView_->imageView()->setBackgroundColor(ui::Color::clear());
  zoomView_->imageView()->setImage(ui::Image::named(kPlaceholder));
  addSubview(zoomView_);

  std::weak_ptr<SVFZImageScrollView> weak = self;
  tap_ = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->doubleTap();
  });
  tap_->setNumberOfTapsRequired(2);
  zoomView_->addGestureRecognizer(tap_);
  auto single = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->sigleTap();
  });
  // The single tap waits for the double tap to fail, so a double tap is one gesture.
  single->requireGestureRecognizerToFail(tap_);
  zoomView_->addGestureRecognizer(single);
}

// The index has to be stored first, because getImage reads it to look up the addresses.
void SVFZImageScrollView::setIndex(unsigned index) {
  index_ = index;
  getImage();
}

void SVFZImageScrollView::getImage() {
  zoomView_->imageView()->setImage(ui::Image::named(kPlaceholder));
  auto pages = SVFZPageViewControllerData::sharedInstance();
  const std::string thumbnail = pages->thubnailUrlAtIndex(index_);
  // The thumbnail's file name is handed over with the photo's address; a page without a thumbnail
  // passes an empty name and no URL is built.
  const std::string cached = thumbnail.empty() ? std::string() : SVNSURL::URLWithString(thumbnail)->fileName();
  zoomView_->setImageURLForURL(pages->photoUrlAtIndex(index_), cached);
  // Drops the zoom and limits left by the page shown before.
  displayImage(nullptr);
}

// Zooming works through the view's transform, and a frame is not meaningful under a transform
// other than identity, so scale and transform are reset before the frame is set. Without an image
// the size counts as 0 x 0.
void SVFZImageScrollView::displayImage(const std::shared_ptr<ui::Image>& image) {
  setZoomScale(1.0);
  zoomView_->setTransform({});
  zoomView_->setFrame(bounds());
  configureForImageSize(image ? image->size() : ui::Size{0, 0});
}

void SVFZImageScrollView::configureForImageSize(ui::Size size) {
  imageSize_ = size;
  setContentSize(size);
  setMaxMinZoomScalesForCurrentBounds();
  // Set after the limits, so that the page opens at the new minimum.
  setZoomScale(minimumZoomScale());
}

// When page and image have the same orientation the width alone decides, otherwise the tighter
// side does. On a 320 x 480 page an 800 x 600 image gives 0.4 and 0.8, so the minimum is 0.4; a
// 200 x 100 image gives 1.6, capped to 1 so that it is not enlarged. A zero image side counts as
// infinity, which also ends at 1.
void SVFZImageScrollView::setMaxMinZoomScalesForCurrentBounds() {
  const ui::Size b = bounds().size;
  const auto ratio = [](double a, double b) {
    return b == 0 ? std::numeric_limits<double>::infinity() : a / b;
  };
  const double xScale = ratio(b.width, imageSize_.width);
  const double yScale = ratio(b.height, imageSize_.height);
  const bool boundsUpright = b.height > b.width;
  const bool imageUpright = imageSize_.height > imageSize_.width;
  const double scale = boundsUpright == imageUpright ? xScale : std::min(xScale, yScale);
  setMaximumZoomScale(kMaximumZoomScale);
  setMinimumZoomScale(std::min(1.0, scale));
}

std::shared_ptr<ui::View> SVFZImageScrollView::viewForZoomingInScrollView(ui::ScrollView& /*scrollView*/) {
  return zoomView_;
}

// Centres the photo along each axis where it is smaller than the page: 200 wide in 320 starts at x
// = 60, while a wider one starts at 0 and scrolls. The null check covers a layout before
// initWithFrame has made the photo view.
void SVFZImageScrollView::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  if (!zoomView_) return;
  const ui::Size b = bounds().size;
  ui::Rect f = zoomView_->frame();
  f.origin.x = f.size.width < b.width ? (b.width - f.size.width) / 2 : 0;
  f.origin.y = f.size.height < b.height ? (b.height - f.size.height) / 2 : 0;
  zoomView_->setFrame(f);
}

void SVFZImageScrollView::setFrame(const ui::Rect& frame) {
  const bool resizes = zoomView_ && !(frame.size == this->frame().size);
  // Must run before the base class takes the new frame, since the centre point and scale are read
  // from the old bounds.
  if (resizes) prepareToResize();
  ui::ScrollView::setFrame(frame);
  if (resizes) recoverFromResizing();
}

void SVFZImageScrollView::prepareToResize() {
  const ui::Rect b = bounds();
  pointToCenterAfterResize_ = convertPointToView({b.midX(), b.midY()}, zoomView_);
  scaleToRestoreAfterResize_ = zoomScale();
  // 0 marks "was at the minimum". The clamp in recoverFromResizing lifts it to the new minimum, so
  // a fitted photo stays fitted: 0.5 before a rotation can become 0.4 after it.
  if (scaleToRestoreAfterResize_ <= minimumZoomScale() + FLT_EPSILON) scaleToRestoreAfterResize_ = 0;
}

void SVFZImageScrollView::recoverFromResizing() {
  setMaxMinZoomScalesForCurrentBounds();
  const double scale = std::clamp(scaleToRestoreAfterResize_, minimumZoomScale(), maximumZoomScale());
  setZoomScale(scale);
  const ui::Point centre = convertPointFromView(pointToCenterAfterResize_, zoomView_);
  const ui::Size visible = bounds().size;
  const ui::Size content = contentSize();
  ui::Point offset{centre.x - visible.width / 2, centre.y - visible.height / 2};
  // Keeps the restored centre from scrolling past the content: with 320 visible of 800 and a
  // centre at 700, the offset 540 is cut to 480. Content smaller than the page gives 0.
  offset.x = std::clamp(offset.x, 0.0, std::max(0.0, content.width - visible.width));
  offset.y = std::clamp(offset.y, 0.0, std::max(0.0, content.height - visible.height));
  setContentOffset(offset);
}

void SVFZImageScrollView::sigleTap() {
  std::weak_ptr<SVFZImageScrollView> weak = std::static_pointer_cast<SVFZImageScrollView>(shared_from_this());
  // Registered under this object, so that doubleTap and the destructor can cancel it.
  rt::performAfterDelay(weak, "sigTap", kSingleTapDelay, [weak] {
    if (auto alive = weak.lock()) alive->sigTap();
  });
}

void SVFZImageScrollView::sigTap() {
  if (auto delegate = svDelegate()) delegate->didTapAtIndex(static_cast<int>(index_));
}

void SVFZImageScrollView::doubleTap() {
  rt::cancelPreviousPerformRequests(this);
  // Any scale other than the exact minimum returns to the minimum first; only a fully zoomed-out
  // photo goes to the maximum.
  const double target = zoomScale() == minimumZoomScale() ? maximumZoomScale() : minimumZoomScale();
  setZoomScale(target, true);
}

// The index passed in is the photo view's fixed 0, so the page's own index is sent instead.
void SVFZImageScrollView::panAtIndex(int /*index*/) {
  if (auto delegate = svDelegate()) delegate->panAtIndex(static_cast<int>(index_));
}
