#pragma once

// SVIMGPhotoBrowser: the full-screen picture browser. The caller gives the
// pictures and the index to start at and presents it: mode 0 (and 3, which
// also passes long presses to the pages' delegate) over the key window,
// zooming out of the tapped thumbnail and back into it on a single tap; mode
// 1 pushed on a navigation controller, with the title showing the position.
// Pages (SVIMGPhotoView, tagged 1000 + index) exist only between the first
// and last visible index; pages scrolled off go to a pool of at most 2.
//
// Made with make<SVIMGPhotoBrowser>(); main thread only. A mode other than
// 0, 1 and 3 presents nothing.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/photo/SVIMGPhoto.h"
#include "common/photo/SVIMGPhotoToolbar.h"
#include "common/photo/SVIMGPhotoView.h"
#include "platform/ui/scroll/ScrollView.h"

class SVIMGPhotoBrowser : public SVUIViewController, public ui::ScrollViewDelegate, public SVIMGPhotoViewDelegate {
 public:
  static constexpr long kPageTagBase = 1000;
  static constexpr std::size_t kPoolLimit = 2;

  std::string className() const override { return "SVIMGPhotoBrowser"; }
  void loadView() override;
  void viewDidLoad() override;

  void setPhotos(const std::vector<std::shared_ptr<SVIMGPhoto>>& photos);
  const std::vector<std::shared_ptr<SVIMGPhoto>>& photos() const { return photos_; }
  void setCurrentPhotoIndex(unsigned index);
  unsigned currentPhotoIndex() const { return currentPhotoIndex_; }
  int atype() const { return atype_; }

  // Modes 0 and 3 over the key window; mode 1 on the key window's navigation controller.
  void show(int mode);
  void showCon(const std::shared_ptr<ui::ViewController>& controller, int mode);
  void doBackClick();

  const std::shared_ptr<ui::ScrollView>& photoScrollView() const { return photoScrollView_; }
  const std::shared_ptr<SVIMGPhotoToolbar>& toolbar() const { return toolbar_; }
  std::vector<std::shared_ptr<SVIMGPhotoView>> visiblePhotoViews() const;
  std::size_t reusableCount() const { return reusablePhotoViews_.size(); }

  void showPhotos();
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void photoViewImageFinishLoad(SVIMGPhotoView& view) override;
  void photoViewSingleTap(SVIMGPhotoView& view) override;
  void photoViewDidEndZoom(SVIMGPhotoView& view) override;

 private:
  void createScrollView();
  void createToolbar();
  void showPhotoViewAtIndex(int index);
  bool isShowingPhotoViewAtIndex(int index) const;
  std::shared_ptr<SVIMGPhotoView> dequeueReusablePhotoView();
  void updateTollbarState();

  std::vector<std::shared_ptr<SVIMGPhoto>> photos_;
  unsigned currentPhotoIndex_ = 0;
  int atype_ = 0;
  std::shared_ptr<ui::ScrollView> photoScrollView_;
  std::shared_ptr<SVIMGPhotoToolbar> toolbar_;
  std::vector<std::shared_ptr<SVIMGPhotoView>> visible_;
  std::vector<std::shared_ptr<SVIMGPhotoView>> reusablePhotoViews_;
};
