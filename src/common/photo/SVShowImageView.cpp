/*
 * Lays out the preview once, then adds a page to the scroll view on each loadImage() call and
 * fills the page at currentImageIndex. A picture the caller has goes straight into that page. An
 * address goes to a photo view kept out of the view tree, whose status changes reach the page and
 * the spinner through a PreviewPageStatus. showType, the index and the lists must be set before
 * loadImage(), which reads them at once. Tap, close and delete all end in close().
 */
#include "common/photo/SVShowImageView.h"

#include "common/base/ControlActions.h"
#include "common/photo/QVZoomScrollView.h"
#include "common/photo/SVPhotoView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

namespace {

// Gives a preview page the picture its download brought, fitted and zoomable,
// and stops the spinner at the end of the load.
class PreviewPageStatus : public SVPhotoViewDelegate {
 public:
  PreviewPageStatus(std::weak_ptr<QVZoomScrollView> page, std::weak_ptr<ui::ActivityIndicatorView> spinner)
      : page_(std::move(page)), spinner_(std::move(spinner)) {}
  void SVPhotoViewChangeStatus(SVPhotoView& view, int status) override {
    // Statuses 0 and 1 only say that a download is queued, so the spinner keeps turning until 2 or
    // 3 arrives.
    if (status != SVPhotoView::kShown && status != SVPhotoView::kFailed) return;
    // On failure the page is handed null, not whatever the photo view still holds.
    if (auto page = page_.lock()) page->setImage(status == SVPhotoView::kShown ? view.imageView()->image() : nullptr);
    if (auto spinner = spinner_.lock()) spinner->stopAnimating();
  }

 private:
  std::weak_ptr<QVZoomScrollView> page_;
  std::weak_ptr<ui::ActivityIndicatorView> spinner_;
};

}  // namespace

void SVShowImageView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  // shared_from_this() needs a shared owner already in place, so this setup cannot run from a
  // constructor.
  auto self = std::static_pointer_cast<SVShowImageView>(shared_from_this());
  setBackgroundColor(ui::Color::black());
  // The view keeps its recognizer, so a strong capture would make the view keep itself alive.
  std::weak_ptr<SVShowImageView> weak = self;
  addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->tapAction();
  }));
  scrollView_ = ui::View::make<ui::ScrollView>(bounds());
  scrollView_->setPagingEnabled(true);
  scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
  addSubview(scrollView_);
  indicatorView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
  // Centred by half its size: a frame 320 wide puts the left edge at 160 - 15 = 145.
  indicatorView_->setFrame({frame.size.width / 2 - 15, frame.size.height / 2 - 15, 30, 30});
  addSubview(indicatorView_);
  topView_ = ui::View::create({0, 0, frame.size.width, 35});
  topView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.7));
  closeButton_ = ui::Button::create({0, 0, 35, 35});
  closeButton_->setImage(ui::Image::named("imagePreview_close_normal.png"), ui::ControlStateNormal);
  closeButton_->setImage(ui::Image::named("imagePreview_close_push.png"), ui::ControlStateHighlighted);
  onTouchUpInside(closeButton_, self, &SVShowImageView::doReturn);
  topView_->addSubview(closeButton_);
  deleteButton_ = ui::Button::create({278, 0, 42, 42});
  deleteButton_->setImage(ui::Image::named("imagePreview_delete_normal.png"), ui::ControlStateNormal);
  deleteButton_->setImage(ui::Image::named("imagePreview_delete_push.png"), ui::ControlStateSelected);
  onTouchUpInside(deleteButton_, self, &SVShowImageView::deleteClick);
  topView_->addSubview(deleteButton_);
  // Added last, so the bar lies above the scroll view and the spinner.
  addSubview(topView_);
}

// Adds one page per call and fills a page only once the index has one: with currentImageIndex 2,
// the first two calls just add pages and the third fills the last of them.
void SVShowImageView::loadImage() {
  const ui::Size size = bounds().size;
  auto page = ui::View::make<QVZoomScrollView>({0, 0, size.width, size.height});
  scrollView_->addSubview(page);
  arrOfZoomImageView_.push_back(page);
  if (currentImageIndex < 0 || currentImageIndex >= static_cast<int>(arrOfZoomImageView_.size())) return;
  auto current = arrOfZoomImageView_[currentImageIndex];
  if (showType == 0) {
    topView_->setHidden(true);
    indicatorView_->startAnimating();
    if (currentImageIndex < static_cast<int>(arrOfPictureUrl.size())) {
      if (currentImageIndex < static_cast<int>(arrOfPlaceholderPicture.size()))
        current->imageView()->setImage(arrOfPlaceholderPicture[currentImageIndex]);
      auto download = ui::View::make<SVPhotoView>(current->bounds());
      auto status = std::make_shared<PreviewPageStatus>(current, indicatorView_);
      // The photo view holds its delegate weakly, so statusKeepers_ has to own the listener. It is
      // set before the address is given, so that a status reported during that call is not lost.
      download->setDelegate(status);
      statusKeepers_.push_back(status);
      // No superview owns this photo view; the vector keeps it alive while it loads.
      downloads_.push_back(download);
      download->setImageURLForURL(arrOfPictureUrl[currentImageIndex]);
    }
  } else if (showType == 1 && currentImageIndex < static_cast<int>(arrOfPlaceholderPicture.size())) {
    current->setImage(arrOfPlaceholderPicture[currentImageIndex]);
  }
}

std::vector<std::shared_ptr<ui::Image>> SVShowImageView::pagePictures() const {
  std::vector<std::shared_ptr<ui::Image>> pictures;
  // Pushes one entry per page, in page order, so positions match pages().
  for (const auto& page : arrOfZoomImageView_) pictures.push_back(page->imageView()->image());
  return pictures;
}

void SVShowImageView::close() { removeFromSuperview(); }

void SVShowImageView::tapAction() { close(); }

void SVShowImageView::doReturn() { close(); }

void SVShowImageView::deleteClick() {
  // The delegate or the removal may drop the last owner; this reference keeps the view alive until
  // doReturn() is done.
  auto keep = shared_from_this();
  rt::NotificationCenter::defaultCenter().postNotificationName(kDeleteNotification,
                                                               SVBoxedValue::create(currentImageIndex));
  if (auto delegate = delegate_.lock()) delegate->showImageViewClickDelegate(currentImageIndex);
  doReturn();
}
