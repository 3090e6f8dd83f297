#pragma once

// SVFZAddView: the picture grid of a post. One picture is sized by its aspect
// ratio (half its pixel height, at most 75 points high, 60 × 60 in a notice
// row); several are 75-point thumbnails on an 80-point pitch, two columns for
// four pictures, else three. Each picture view shows the placeholder, then
// the thumbnail: from the shared cache of fitted thumbnails, else from the
// image store's file of its address (fitted once, cached, the full picture
// kept for the browser), else downloaded by the picture view; a local
// thumbnail of a post still being sent is read from its file. A tap opens the
// post's pictures in the full-screen browser at the tapped one.
//
// Made with make<SVFZAddView>(frame) and filled by doSVAddShowView; owned by
// its attachment block or notice row. Main thread only; fitted thumbnails are
// handed to the views on the main queue. The two caches are process-wide (50
// pictures each, least recently used out first) and reset with the singletons.

#include <memory>
#include <string>
#include <vector>

#include "common/photo/SVPhotoView.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/views/View.h"

class ImageMemoryCache;

class SVFZAddView : public ui::View, public SVPhotoViewDelegate {
 public:
  static constexpr double kGridWidth = 230;
  static constexpr double kThumbSide = 75;
  static constexpr double kPitch = 80;
  static constexpr double kNoticeSide = 60;
  static constexpr std::size_t kCacheLimit = 50;

  std::string className() const override { return "SVFZAddView"; }
  ~SVFZAddView() override;

  // The grid's height for the pictures.
  static double heightForModel(const std::shared_ptr<SVFZResourceModels>& list);
  // The width of a single picture (112 when its size is unknown).
  static double singleWidthForModel(const std::shared_ptr<SVFZResourceModels>& list);

  // Lays the pictures out, replacing what was shown.
  void doSVAddShowView(const std::shared_ptr<SVFZResourceModels>& list);
  const std::shared_ptr<SVFZResourceModels>& msgmodel() const { return msgmodel_; }
  bool fromFZNewMsgNotifyView() const { return fromFZNewMsgNotifyView_; }
  void setFromFZNewMsgNotifyView(bool fromNotice) { fromFZNewMsgNotifyView_ = fromNotice; }
  const std::shared_ptr<ui::Image>& defaultImage() const { return defaultImage_; }
  const std::vector<std::shared_ptr<SVPhotoView>>& pictureViews() const { return pictureViews_; }

  // Opens the browser at the picture with `tag`.
  void tapImage(long tag);

  // The shared caches: fitted thumbnails, full pictures (by thumbnail address).
  static ImageMemoryCache& thumbnailCache();
  static ImageMemoryCache& fullImageCache();

 private:
  std::shared_ptr<SVPhotoView> makePictureView(const ui::Rect& frame, long tag);
  // From the thumbnail cache; true when shown.
  bool getImage(const std::shared_ptr<SVFZResourceModel>& item, const std::shared_ptr<SVPhotoView>& view);
  // From the image store, a local file or a download.
  void setImage(const std::shared_ptr<SVFZResourceModel>& item, const std::shared_ptr<SVPhotoView>& view);

  std::shared_ptr<SVFZResourceModels> msgmodel_;
  bool fromFZNewMsgNotifyView_ = false;
  std::shared_ptr<ui::Image> defaultImage_;
  std::vector<std::shared_ptr<SVPhotoView>> pictureViews_;
};
