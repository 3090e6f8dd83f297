#pragma once

// SVFZMyPageViewController: the friend-zone photo pager: the pictures of a
// run of posts full screen, one per page, swiped sideways (20 points between
// pages), starting at the first picture of the current post. Its pages
// (SVFZPhotoViewController) report to photoDelegate, which the post viewer
// embedding it sets (held weakly; it adopts SVFZPhotoViewDelegate and
// SVFZImageScrollViewDelegate). setModels rebuilds the shared page list, so
// only one pager's pages exist at a time; call it before the view loads.
//
// Made with SVFZMyPageViewController::create(). Main thread only. Without
// pages nothing is shown.

#include <memory>

#include "common/photo/SVFZPhotoViewController.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/controllers/PageViewController.h"

class SVFZMyPageViewController : public ui::PageViewController, public ui::PageViewControllerDataSource {
 public:
  static constexpr double kInterPageSpacing = 20;
  static std::shared_ptr<SVFZMyPageViewController> create();

  std::string className() const override { return "SVFZMyPageViewController"; }
  void viewDidLoad() override;

  void setModels(const std::shared_ptr<SVFZContentModels>& models, const std::shared_ptr<SVFZContentModel>& current);
  int startingIndex() const { return startingIndex_; }
  std::shared_ptr<SVFZPhotoViewDelegate> photoDelegate() const { return photoDelegate_.lock(); }
  void setPhotoDelegate(const std::shared_ptr<SVFZPhotoViewDelegate>& delegate) { photoDelegate_ = delegate; }
  const std::shared_ptr<SVFZContentModel>& talkModel() const { return talkModel_; }
  const std::shared_ptr<SVFZContentModels>& models() const { return models_; }

  std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
      ui::PageViewController& pageViewController, const std::shared_ptr<ui::ViewController>& viewController) override;
  std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
      ui::PageViewController& pageViewController, const std::shared_ptr<ui::ViewController>& viewController) override;

 private:
  std::shared_ptr<ui::ViewController> pageAt(long position) const;

  int startingIndex_ = 0;
  std::weak_ptr<SVFZPhotoViewDelegate> photoDelegate_;
  std::shared_ptr<SVFZContentModel> talkModel_;
  std::shared_ptr<SVFZContentModels> models_;
};
