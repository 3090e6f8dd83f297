#pragma once

// SVShowImageView: the full-screen black preview of a picked picture, with a
// translucent top bar holding a close button and a delete button. Deleting
// posts "SVImagePreviewNotification" with the picture's index (a number) and
// tells the delegate which picture to drop, then closes. Show type 1 shows
// pictures the caller has; show type 0 loads network addresses (the top bar
// hidden, a tap closes it) with the given pictures as placeholders.
//
// Made with View::make<SVShowImageView>(frame), filled, loadImage(), added
// to the window; it removes itself when closed. Main thread only. A picture
// that fails to load leaves its page empty.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/View.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
}  // namespace ui
class QVZoomScrollView;
class SVPhotoView;
class SVPhotoViewDelegate;

class SVShowImageViewDelegate {
 public:
  virtual ~SVShowImageViewDelegate() = default;
  virtual void showImageViewClickDelegate(int index) = 0;
};

class SVShowImageView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kDeleteNotification = "SVImagePreviewNotification";

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVShowImageView"; }

  std::vector<std::string> arrOfPictureUrl;
  std::vector<std::shared_ptr<ui::Image>> arrOfPlaceholderPicture;
  int currentImageIndex = 0;
  int showType = 0;
  void setDelegate(const std::shared_ptr<SVShowImageViewDelegate>& delegate) { delegate_ = delegate; }

  void loadImage();
  void tapAction();
  void doReturn();
  void deleteClick();

  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }
  // The picture each page shows.
  std::vector<std::shared_ptr<ui::Image>> pagePictures() const;
  // The zoomable pages, one per loadImage().
  const std::vector<std::shared_ptr<QVZoomScrollView>>& pages() const { return arrOfZoomImageView_; }

 private:
  void close();

  std::weak_ptr<SVShowImageViewDelegate> delegate_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<QVZoomScrollView>> arrOfZoomImageView_;
  // The downloads of pictures by address, one per loading page, through the
  // shared photo cache; each hands its picture to its page.
  std::vector<std::shared_ptr<SVPhotoView>> downloads_;
  std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::vector<std::shared_ptr<SVPhotoViewDelegate>> statusKeepers_;  // the pages' load listeners
};
