#pragma once

// SVPublishMobileRadioViewController: the older screen for publishing a
// mobile broadcast: a title, a body, at most one photo and the receivers
// picked in the group-send picker (SVSendMuchViewController, which edits
// sendUserArr in place). "发送" (at most once per 0.5 s) refuses an empty
// title or body (trimmed of spaces and line breaks) and a missing receiver
// with an alert; otherwise the broadcast is stored as an articles message
// (content type 5) with one sub-message in the legacy broadcast conversation
// (peer -5, type -5, created on first use) and the screen closes.
//
// The picked photo is written in full to tmp/publishHomeWork/temp1 under the
// home folder and copied into the media cache when publishing; the stored
// path (relative to Documents) is set only when that copy succeeded.
//
// Made with ui::ViewController::make and pushed. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "chat/screens/broadcast/SVSendMuchViewController.h"
#include "chat/store/MessageData.h"
#include "common/base/SVUIViewController.h"
#include "common/photo/SVShowImageView.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVPublishMobileRadioViewController : public SVUIViewController,
                                           public SVSendMuchViewControllerDelegate,
                                           public SVShowImageViewDelegate,
                                           public ui::ScrollViewDelegate {
 public:
  static constexpr double kPhotoSide = 65;
  static constexpr double kMinTapInterval = 0.5;
  static constexpr int kSessionPeer = -5;

  std::string className() const override { return "SVPublishMobileRadioViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<SVHorizonView::Entries> sendUserArr = std::make_shared<SVHorizonView::Entries>();
  const std::vector<std::shared_ptr<ui::Image>>& sendImageArr() const { return sendImageArr_; }
  std::optional<std::string> imageLocalPath;

  const std::shared_ptr<ui::TextField>& titleTextField() const { return titleTextField_; }
  const std::shared_ptr<ui::TextView>& contentTextView() const { return contentTextView_; }
  const std::shared_ptr<ui::Label>& sendUserNameLabel() const { return sendUserNameLabel_; }
  const std::shared_ptr<ui::Button>& sendUserButton() const { return sendUserButton_; }
  const std::shared_ptr<ui::Button>& addImageButton() const { return addImageButton_; }
  const std::shared_ptr<ui::Label>& addImagePlaceholderLabel() const { return addImagePlaceholderLabel_; }
  const std::shared_ptr<ui::ScrollView>& imageBackScrollView() const { return imageBackScrollView_; }
  const std::shared_ptr<ui::View>& selectSendUserBackgroundView() const { return selectSendUserBackgroundView_; }
  const std::vector<std::shared_ptr<ui::Button>>& photoButtons() const { return photoButtons_; }
  const std::shared_ptr<SVShowImageView>& preview() const { return preview_; }

  void clickleftButton();
  void clickRightButton();
  void sendSelectButtonClick();
  void addImageButtonClick();
  void imagePickerControllerDidFinishPickingImage(const std::shared_ptr<ui::Image>& image);
  void addPic(const std::shared_ptr<ui::Image>& image);
  void picClick(long index);
  void loadPic();
  void loadSendUserName();
  // The broadcast, handed to the chat manager, which stores it and brings the
  // conversation up to date.
  std::shared_ptr<MessageData> updateLastSessionWithNames(const std::string& names);
  // "A B||12 34" for receivers A (12) and B (34).
  static std::string receiverText(const SVHorizonView::Entries& receivers);

  // SVSendMuchViewControllerDelegate
  void sendMuchViewControllerDelegate(SVSendMuchViewController& picker,
                                      const std::shared_ptr<SVHorizonView::Entries>& users) override;
  // SVShowImageViewDelegate
  void showImageViewClickDelegate(int index) override;
  // ScrollViewDelegate
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  // A touch outside the two inputs (they keep their own) closes the keyboard.
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  std::shared_ptr<SVPublishMobileRadioViewController> self();
  void loadMyView();
  void publish();
  void saveImage();
  void resignInputs();
  void alert(const std::string& message);

  std::shared_ptr<ui::ScrollView> panScrollView_;
  std::shared_ptr<ui::ImageView> titleBackgroundImageView_;
  std::shared_ptr<ui::ImageView> textViewBackgroundImageView_;
  std::shared_ptr<ui::ImageView> addImageBackgroundImageView_;
  std::shared_ptr<ui::ImageView> imageBackgroundImageView_;
  std::shared_ptr<ui::ScrollView> imageBackScrollView_;
  std::shared_ptr<ui::View> selectSendUserBackgroundView_;
  std::shared_ptr<ui::Button> sendUserButton_;
  std::shared_ptr<ui::Label> sendUserNameLabel_;
  std::shared_ptr<ui::Button> addImageButton_;
  std::shared_ptr<ui::Label> addImagePlaceholderLabel_;
  std::shared_ptr<ui::TextField> titleTextField_;
  std::shared_ptr<ui::TextView> contentTextView_;
  std::vector<std::shared_ptr<ui::Image>> sendImageArr_;
  std::vector<std::shared_ptr<ui::Button>> photoButtons_;
  std::shared_ptr<SVShowImageView> preview_;
  double timeIterval_ = -1;
};
