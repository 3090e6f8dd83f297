#pragma once

// SVIMGPhotoView: one page of the image browser, a zooming scroll view that
// shows one SVIMGPhoto. It loads the picture from a local file, through the
// photo view (by address, the stored thumbnail first) or, for a chat
// picture, from the chat media cache, over the file service (the chat message
// centre) or over HTTP; it fits the picture to the page, zooms on a double
// tap, zooms out of the source thumbnail when first shown and back into it
// on a single tap (modes 0 and 3; the single tap waits until no second tap
// follows), and passes a long press on (mode 3).
//
// A waiting page takes only the file-service download of its own picture;
// a picture file of 5 MiB or more is never shown (the low-resolution one
// stands in). A chat picture whose download fails, or whose file cannot
// be read, says so on the page. Made with View::make<SVIMGPhotoView>(frame); owned by the
// browser; the delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "common/photo/SVIMGPhoto.h"
#include "common/photo/SVPhotoView.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "platform/ui/scroll/ScrollView.h"

class SVIMGPhotoView;

class SVIMGPhotoViewDelegate {
 public:
  virtual ~SVIMGPhotoViewDelegate() = default;
  virtual void photoViewImageFinishLoad(SVIMGPhotoView& /*view*/) {}
  virtual void photoViewSingleTap(SVIMGPhotoView& /*view*/) {}
  virtual void photoViewDidEndZoom(SVIMGPhotoView& /*view*/) {}
  virtual void photoViewLongPress(SVIMGPhotoView& /*view*/) {}
};

class SVIMGPhotoView : public ui::ScrollView,
                       public ui::ScrollViewDelegate,
                       public SVPhotoViewDelegate,
                       public SVChatMessageCenterDelegate {
 public:
  static constexpr std::uintmax_t kLargestShownFile = 5 * 1024 * 1024;
  static constexpr const char* kChatAppPassword = "804172";
  // Said on the page when its chat picture cannot be fetched or read.
  static constexpr const char* kLoadFailedText = "图片加载失败";
  static constexpr int kLoadFailedTag = 0x1F0AD;

  ~SVIMGPhotoView() override;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVIMGPhotoView"; }

  void setPhotoViewDelegate(const std::shared_ptr<SVIMGPhotoViewDelegate>& delegate) { delegate_ = delegate; }
  void setAtype(int mode) { atype_ = mode; }
  int atype() const { return atype_; }
  void setPhoto(const std::shared_ptr<SVIMGPhoto>& photo);
  const std::shared_ptr<SVIMGPhoto>& photo() const { return photo_; }
  const std::shared_ptr<SVPhotoView>& imageView() const { return imageView_; }
  bool downBigImage() const { return downBigImage_; }

  void photoStartLoad();
  void adjustFrame();
  void downFileWithMessageData(const std::shared_ptr<SVIMGPhoto>& photo);
  void photoDidFinishLoadWithImage(const std::shared_ptr<ui::Image>& image);
  static bool httpOrTCP(const std::string& text);
  // "/mediaCache/<user id>/<md5 of the key>", relative to Documents.
  static std::string getMediaCachePath(const std::string& reference);

  void handleSingleTap();
  void handleDoubleTap(ui::Point point);
  void handleLongPress();
  void hide();

  void SVPhotoViewChangeStatus(SVPhotoView& view, int status) override;
  void fileDownSuccessed(const Model& model) override;
  void fileDownError(const Model& model, int32_t errorCode) override;
  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(ui::ScrollView& scrollView) override;

 private:
  // The picture of a file when it decodes and is small enough to show.
  static std::shared_ptr<ui::Image> showableImage(const std::string& path);
  void showOnPage(const std::shared_ptr<ui::Image>& image);
  // Whether a file-service report is about this page's own download.
  bool isOwnDownload(const Model& model) const;
  // A line over the page saying the picture did not load (the low-resolution
  // picture, if any, stays under it).
  void showLoadFailure();

  std::weak_ptr<SVIMGPhotoViewDelegate> delegate_;
  std::shared_ptr<SVIMGPhoto> photo_;
  std::shared_ptr<SVPhotoView> imageView_;
  int atype_ = 0;
  bool doubleTap_ = false;
  bool downBigImage_ = false;
  bool listening_ = false;
};
