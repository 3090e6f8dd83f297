#pragma once

// SVFZPhotoViewController: one page of the friend-zone photo pager, holding
// the zoomable picture (SVFZImageScrollView) of its page list position, and
// telling its delegate when it is about to appear. The delegate (held
// weakly) adopts SVFZPhotoViewDelegate and, for taps and pans,
// SVFZImageScrollViewDelegate. Made by photoViewControllerForPageIndex;
// owned by the pager while shown. Main thread only.

#include <memory>

#include "common/photo/SVFZImageScrollView.h"
#include "platform/ui/controllers/ViewController.h"

class SVFZPhotoViewDelegate {
 public:
  virtual ~SVFZPhotoViewDelegate() = default;
  virtual void viewControlerWillAppearAtIndex(int index) = 0;
};

class SVFZPhotoViewController : public ui::ViewController {
 public:
  // A page for the position, or null when it is not below the page count.
  static std::shared_ptr<SVFZPhotoViewController> photoViewControllerForPageIndex(unsigned pageIndex);
  void initWithPageIndex(unsigned pageIndex) { pageIndex_ = pageIndex; }

  std::string className() const override { return "SVFZPhotoViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  unsigned pageIndex() const { return pageIndex_; }
  std::shared_ptr<SVFZPhotoViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZPhotoViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<SVFZImageScrollView>& scrollView() const { return scrollView_; }

 private:
  unsigned pageIndex_ = 0;
  std::weak_ptr<SVFZPhotoViewDelegate> delegate_;
  std::shared_ptr<SVFZImageScrollView> scrollView_;
};
