#pragma once

// SVPhotoView: the asynchronous picture view. Given an address it shows the
// picture from the signed-in user's image store when it is there, else has
// the photo loader download it and shows it once the loader announces it,
// telling its delegate each step (status 0 pushed a new download, 1 joined a
// download already queued, 2 failed, 3 shown).
//
// A view listens only to the job it shows now: a new address unregisters the
// previous job, and every announcement is checked against the current job's
// key, so a late picture of an earlier address never replaces the current
// one. getImageWithURL signs an address of the client's own hosts with the
// user's token (SignedImageAddress).
//
// Made with View::make<SVPhotoView>(frame) (or a subclass); owned by its
// superview; the delegate is held weakly. Main thread only. A stored file that
// does not decode is shown as no picture and still reported as 3.

#include <memory>
#include <string>

#include "common/photo/SVNSURL.h"
#include "common/photo/SVPhotoLoaderObserver.h"
#include "common/photo/SVPhotoProgressView.h"
#include "platform/ui/views/View.h"

namespace ui {
class ActivityIndicatorView;
class Image;
class ImageView;
}  // namespace ui

class SVPhotoView;

class SVPhotoViewDelegate {
 public:
  virtual ~SVPhotoViewDelegate() = default;
  virtual void SVPhotoViewChangeStatus(SVPhotoView& /*view*/, int /*status*/) {}
};

class SVPhotoView : public ui::View, public SVPhotoLoaderObserver {
 public:
  enum Status : int { kPushed = 0, kJoined = 1, kFailed = 2, kShown = 3 };
  static constexpr const char* kPlaceholderName = "default_image.jpg";

  ~SVPhotoView() override;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVPhotoView"; }

  void setDelegate(const std::shared_ptr<SVPhotoViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<SVNSURL>& imageURL() const { return imageURL_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  void setActivityView(const std::shared_ptr<ui::ActivityIndicatorView>& view);
  // Shown while the view's download runs, following its bytes; placed by the caller.
  const std::shared_ptr<SVPhotoProgressView>& progressView() const { return progressView_; }
  void setProgressView(const std::shared_ptr<SVPhotoProgressView>& view);

  virtual void setImageURLForURL(const std::string& url);
  virtual void setImageURLForURL(const std::string& url, const std::string& imgname);
  void getImageWithURL(const std::string& url);

  virtual void setImage(const std::shared_ptr<ui::Image>& image, bool animation);
  void toLoadImageAnimation();
  void setFrame(const ui::Rect& frame) override;

  void SVPhotoLoaderDidStart(const rt::Notification& notification) override;
  void SVPhotoLoaderDidFailed(const rt::Notification& notification) override;
  void SVPhotoLoaderDidFinished(const rt::Notification& notification) override;

 protected:
  void changeStatus(int status);
  // Whether an announcement is about the job shown now.
  bool isCurrentJob(const rt::Notification& notification) const;

 private:
  std::weak_ptr<SVPhotoViewDelegate> delegate_;
  std::shared_ptr<SVNSURL> imageURL_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::ActivityIndicatorView> activityView_;
  std::shared_ptr<SVPhotoProgressView> progressView_;

  // Shows the download's progress on the progress view.
  void adoptRequest();
  void detachProgress();
};
