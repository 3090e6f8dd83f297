#pragma once

// SVMDMovieSelectViewController: "添加视频", the portal's video upload,
// presented by the portal page in a navigation stack of its own. The user
// adds a video (recorded or picked and converted by the picker), names it,
// chooses one of four categories ("感恩" unless chosen), may describe it and
// may share it into the friend zone, then uploads it: the sign-in, the file
// upload with its progress in whole percents and the portal's record run
// through PortalVideoUpload. Success says "上传成功" and closes the screen
// from its alert; a failure says "发送失败" and keeps every input for another
// try. One upload at a time; the back button cancels what runs, the sign-in
// included, and closes the screen without a word.
//
// Made with ui::ViewController::make<SVMDMovieSelectViewController>(); main
// thread only.

#include <memory>
#include <string>

#include "apps/appcentre/PortalVideoUpload.h"
#include "apps/screens/appcentre/SVMDRecordMovieDelegate.h"
#include "common/base/SVUIViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/Label.h"

class SVMDMovieSelectViewController : public SVUIViewController,
                                      public SVMDRecordMovieDelegate,
                                      public ui::TextViewDelegate {
 public:
  static constexpr const char* kTitle = "添加视频";
  static constexpr const char* kCategories[] = {"感恩", "礼仪", "助人", "成长"};

  ~SVMDMovieSelectViewController() override;
  std::string className() const override { return "SVMDMovieSelectViewController"; }
  void init() override;
  void viewDidLoad() override;

  // Actions.
  void onAddVideo();
  void onSelectNameTouch();
  void onSelectFrizone();
  void onUploadBtnTouch();
  void onViewTouch();
  void back();
  // The picker's answer.
  void onMoviePick(const std::string& moviePath, const std::shared_ptr<ui::Image>& image, bool state) override;
  void setProgress(double progress);
  void textViewDidChange(ui::TextView& textView) override;

  int videoType() const { return videoType_; }
  const std::string& moviePath() const { return moviePath_; }
  const std::shared_ptr<ui::TextField>& textFailed() const { return textFailed_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& bgTextView() const { return bgTextView_; }
  const std::shared_ptr<ui::Label>& labelSubTitle() const { return labelSubTitle_; }
  const std::shared_ptr<ui::Button>& btnAdd() const { return btnAdd_; }
  const std::shared_ptr<ui::Button>& btnUpload() const { return btnUpload_; }
  const std::shared_ptr<ui::Button>& btnFriend() const { return btnFriend_; }
  const std::shared_ptr<ui::Control>& categoryRow() const { return categoryRow_; }
  const std::shared_ptr<ui::View>& viewWaiting() const { return viewWaiting_; }
  const std::shared_ptr<ui::Label>& labelProcess() const { return labelProcess_; }
  const std::shared_ptr<PortalVideoUpload>& upload() const { return upload_; }

 private:
  void uploadSucceeded(const rt::Json& data, const std::string& pic);
  void uploadFailed();
  void shareToFriendZone(const std::string& videoUrl, const std::string& title, const std::string& image);

  std::shared_ptr<PortalVideoUpload> upload_;
  int videoType_ = 1;
  std::string moviePath_;
  std::shared_ptr<ui::Control> mainView_;
  std::shared_ptr<ui::TextField> textFailed_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> bgTextView_;
  std::shared_ptr<ui::Control> categoryRow_;
  std::shared_ptr<ui::Label> labelSubTitle_;
  std::shared_ptr<ui::Button> btnAdd_;
  std::shared_ptr<ui::Button> btnUpload_;
  std::shared_ptr<ui::Button> btnFriend_;
  std::shared_ptr<ui::View> viewWaiting_;
  std::shared_ptr<ui::View> viewProcess_;
  std::shared_ptr<ui::Label> labelProcess_;
};
