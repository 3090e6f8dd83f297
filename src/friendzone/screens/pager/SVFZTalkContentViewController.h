#pragma once

// SVFZTalkContentViewController: "详情", the pictures of a run of posts full
// screen on black, paged sideways, with the current post's text as a caption
// and the bar of praise, comment and counts above it. A tap on a picture
// hides or shows the bars, caption and status bar; a pan hides them. The
// counts button presents the post's detail (flipped) in a stack of its own.
//
// viewControllerFor makes this pager for a picture post and the post
// detail for any other. The screen renders and forwards: the friend zone's
// manager sends praises and comments, changes the post and announces each
// change as "SVFZRequestFinishNotification"; the pager follows those
// announcements (its own and the detail's) to keep the counts. Main thread
// only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/coretext/SVFZLabel.h"
#include "common/photo/SVFZImageScrollView.h"
#include "common/photo/SVFZPhotoViewController.h"
#include "common/toolbar/SVToolbar.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/screens/comment/SVFZCommentInputView.h"
#include "friendzone/screens/pager/SVFZTalkContentBottomBar.h"

class SVFZMyPageViewController;

class SVFZTalkContentViewController : public SVUIViewController,
                                      public SVToolbarDelegate,
                                      public SVFZCommentInputViewDelegate,
                                      public SVFZImageScrollViewDelegate,
                                      public SVFZPhotoViewDelegate {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr const char* kCommentDone = "评论成功";
  static constexpr const char* kCommentFailed = "评论失败";
  static constexpr double kBarHeight = 44;

  // The pager on the post's pictures, or the post's detail for a post without pictures.
  static std::shared_ptr<ui::ViewController> viewControllerFor(const std::shared_ptr<SVFZContentModel>& post,
                                                               const std::shared_ptr<SVFZContentModels>& posts);

  ~SVFZTalkContentViewController() override;
  std::string className() const override { return "SVFZTalkContentViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int currentIndex() const { return currentIndex_; }
  bool showToolBar() const { return showToolBar_; }
  bool pushNavigation() const { return pushNavigation_; }
  const std::shared_ptr<SVFZTalkContentBottomBar>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<SVFZLabel>& textLabel() const { return textLabel_; }
  const std::shared_ptr<SVFZMyPageViewController>& pager() const { return pager_; }
  // The post of the page on show.
  std::shared_ptr<SVFZContentModel> currentPost() const;

  void viewControlerWillAppearAtIndex(int index) override;
  void didTapAtIndex(int index) override;
  void panAtIndex(int index) override;
  bool SVToolbar(::SVToolbar& toolbar, ui::Control& button, int buttonIndex) override;
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo) override;

  void PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post);
  void commentBtnClick(const std::shared_ptr<SVFZContentModel>& post);
  void openDetail(const std::shared_ptr<SVFZContentModel>& post);
  void hiddenToolBar(bool show);
  void back();

 private:
  void onRequestFinishNotification(const rt::Notification& notification);
  // The pager's post with that id, if it shows one.
  std::shared_ptr<SVFZContentModel> postWithId(const std::string& id) const;

  int currentIndex_ = 0;
  bool showToolBar_ = true;
  bool pushNavigation_ = false;
  std::shared_ptr<SVFZTalkContentBottomBar> bottomBar_;
  std::shared_ptr<SVFZLabel> textLabel_;
  std::shared_ptr<SVFZMyPageViewController> pager_;
};
