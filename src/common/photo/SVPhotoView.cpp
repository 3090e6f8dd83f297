/*
 * Shows one network picture, from the store when it is there and through SVPhotoLoader otherwise.
 * setImageURLForURL makes a new job and asks the store about it; a stored picture is loaded and
 * shown, and a missing one is joined or pushed at the loader, whose notifications then drive the
 * progress view, the spinner and the final load from the store. imageURL_ is the current job, and
 * every store callback compares it with the job it was made for, so late answers for an earlier
 * address are dropped. The delegate hears each outcome through changeStatus.
 */
#include "common/photo/SVPhotoView.h"

#include "common/photo/SVPhotoLoader.h"
#include "foundation/files/SVPhotosManager.h"
#include "request/session/SignedImageAddress.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"

SVPhotoView::~SVPhotoView() {
  // The cast yields the pointer the loader registered, that of the observer base, which can differ
  // from this under multiple inheritance.
  rt::NotificationCenter::defaultCenter().removeObserver(static_cast<const SVPhotoLoaderObserver*>(this));
}

void SVPhotoView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  imageView_ = ui::View::make<ui::ImageView>({0, 0, frame.size.width, frame.size.height});
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setBackgroundColor(ui::Color::clear());
  imageView_->setImage(ui::Image::named(kPlaceholderName));
  addSubview(imageView_);
}

void SVPhotoView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  // imageView_ is null until initWithFrame has made it.
  if (imageView_) imageView_->setFrame(bounds());
}

void SVPhotoView::setActivityView(const std::shared_ptr<ui::ActivityIndicatorView>& view) {
  if (activityView_) activityView_->removeFromSuperview();
  activityView_ = view;
  if (!view) return;
  // The spinner is centred on imageView_, so initWithFrame must have run before one is set.
  view->setCenter(imageView_->center());
  addSubview(view);
}

void SVPhotoView::setProgressView(const std::shared_ptr<SVPhotoProgressView>& view) {
  if (progressView_) progressView_->removeFromSuperview();
  progressView_ = view;
  if (view) addSubview(view);
}

// Ties the progress view to the request now waiting or running for the current address; without
// either nothing changes.
void SVPhotoView::adoptRequest() {
  if (!progressView_ || !imageURL_) return;
  auto request = SVPhotoLoader::SObject()->requestForURL(imageURL_->absoluteString());
  if (!request) return;
  progressView_->setProgress(0);
  progressView_->setHidden(false);
  std::weak_ptr<SVPhotoProgressView> weak = progressView_;
  request->setDownloadProgressBlock([weak](net::HttpRequest&, std::int64_t done, std::int64_t total) {
    // The total must be positive before dividing; 250 of 1000 bytes gives 0.25. The weak pointer
    // keeps the request from holding on to the view.
    if (auto progress = weak.lock(); progress && total > 0) progress->setProgress(static_cast<double>(done) / total);
  });
}

void SVPhotoView::detachProgress() {
  if (!progressView_ || !imageURL_) return;
  progressView_->setHidden(true);
}

void SVPhotoView::changeStatus(int status) {
  if (auto delegate = delegate_.lock()) delegate->SVPhotoViewChangeStatus(*this, status);
}

void SVPhotoView::setImageURLForURL(const std::string& url) {
  if (url.empty()) return;
  auto job = SVNSURL::URLWithString(url);
  // An empty or malformed address leaves the current job and its picture as they were.
  if (!job) return;
  auto loader = SVPhotoLoader::SObject();
  if (imageURL_) loader->removeObserver(this, imageURL_);
  imageURL_ = job;
  std::weak_ptr<SVPhotoView> weak = std::static_pointer_cast<SVPhotoView>(shared_from_this());
  auto store = SVPhotosManager::SObject();
  store->statusForName(job->fileName(), [weak, job](int status) {
    auto self = weak.lock();
    // Compares job objects, not addresses, so even setting the same address again makes the
    // earlier callback stale.
    if (!self || self->imageURL_ != job) return;
    if (status == SVPhotosManager::kOnDisk || status == SVPhotosManager::kInMemory) {
      SVPhotosManager::SObject()->imageForNameCompleted(job->fileName(), [weak, job](std::shared_ptr<ui::Image> image) {
        auto alive = weak.lock();
        if (!alive || alive->imageURL_ != job) return;
        alive->setImage(image, false);
        alive->changeStatus(kShown);
      });
      return;
    }
    auto loader = SVPhotoLoader::SObject();
    // Listening starts before the push, so that no announcement of the new request is missed.
    loader->addObserver(std::static_pointer_cast<SVPhotoLoaderObserver>(self), job);
    if (loader->requestForURL(job->absoluteString())) {
      // A joined request may have announced its start already, so its progress is picked up here
      // rather than in SVPhotoLoaderDidStart.
      self->adoptRequest();
      self->changeStatus(kJoined);
    } else {
      loader->pushRequestWithURL(job);
      self->changeStatus(kPushed);
    }
  });
}

void SVPhotoView::setImageURLForURL(const std::string& url, const std::string& imgname) {
  auto store = SVPhotosManager::SObject();
  // The stored thumbnail goes up first and stays until the picture of the address replaces it, or
  // for good if that address is rejected.
  if (auto thumb = store->imageForName(imgname)) setImage(thumb, false);
  setImageURLForURL(url);
}

void SVPhotoView::getImageWithURL(const std::string& url) { setImageURLForURL(SignedImageAddress::of(url)); }

void SVPhotoView::setImage(const std::shared_ptr<ui::Image>& image, bool animation) {
  imageView_->setImage(image);
  if (animation && image) toLoadImageAnimation();
}

void SVPhotoView::toLoadImageAnimation() {
  imageView_->setAlpha(0.5);
  // The animation holds the image view itself, so it does not depend on this object living on.
  auto view = imageView_;
  ui::View::animateWithDuration(0.5, [view] { view->setAlpha(1.0); });
}

bool SVPhotoView::isCurrentJob(const rt::Notification& notification) const {
  if (!imageURL_ || !notification.userInfo.is_object() || !notification.userInfo.contains("request")) return false;
  // Compares file names, which ignore the query, so a notification about the same picture under
  // another query is accepted too.
  return notification.userInfo["request"].value("fileName", "") == imageURL_->fileName();
}

void SVPhotoView::SVPhotoLoaderDidStart(const rt::Notification& notification) {
  if (isCurrentJob(notification)) adoptRequest();
}

// Leaves the image alone, so a placeholder or thumbnail stays visible after a failure.
void SVPhotoView::SVPhotoLoaderDidFailed(const rt::Notification& notification) {
  if (!isCurrentJob(notification)) return;
  detachProgress();
  if (progressView_) progressView_->setProgress(0);
  if (activityView_) activityView_->stopAnimating();
  changeStatus(kFailed);
}

void SVPhotoView::SVPhotoLoaderDidFinished(const rt::Notification& notification) {
  if (!isCurrentJob(notification)) return;
  detachProgress();
  if (activityView_) activityView_->stopAnimating();
  auto job = imageURL_;
  std::weak_ptr<SVPhotoView> weak = std::static_pointer_cast<SVPhotoView>(shared_from_this());
  // The notification carries no image, so the picture is read from the store, and kShown is
  // reported only once it has been set.
  SVPhotosManager::SObject()->imageForNameCompleted(job->fileName(), [weak, job](std::shared_ptr<ui::Image> image) {
    auto self = weak.lock();
    if (!self || self->imageURL_ != job) return;
    self->setImage(image, false);
    self->changeStatus(kShown);
  });
}
