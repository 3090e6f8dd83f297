#pragma once

// SVChatVideo: a drawing recording (content type 3): a balloon with a picture
// icon and the message text beside the avatar, the unread mark until it is
// opened. A tap opens the recording viewer (by class name); a long press
// offers "收藏" (a favourite; a package missing on the device is fetched
// first, and only the recording last chosen in any bubble is stored) and
// "删除". While its package is being fetched (an entry of the download
// registry SVChatMediaDownloadHelper) the balloon shows only a blue progress
// label, in percent as "SVChatMediaDownloadProcess" reports it, until the
// download ends. Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "platform/ui/views/Label.h"

class SVChatVideo : public SVChatContentBaseView, public SVChatMessageCenterDelegate {
 public:
  static constexpr const char* kFavouriteDone = "收藏成功";

  // The autoID of the recording last chosen for a favourite, process-wide.
  static int32_t& pendingFavouriteId();

  ~SVChatVideo() override;
  std::string className() const override { return "SVChatVideo"; }
  void initWithFrame(const ui::Rect& frame) override;
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  void downloadThumbnailWithMessage(const std::shared_ptr<MessageData>& message);
  void fileDownSuccessed(const Model& model) override;
  void fileDownError(const Model& model, int32_t errorCode) override;
  void favourite();
  // The download look: with the message in the download registry, the
  // balloon's views hide behind the progress label.
  void loadAnimationWithView();
  const std::shared_ptr<ui::Label>& progressLabel() const { return progressLabel_; }

  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  bool isWaitingForDownload() const { return videobool_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;
  void bubbleSingleClick(ui::GestureRecognizer& recognizer) override;

 private:
  void showDone();
  // Asks the chat manager to keep the file; "done" shows once it stored a new row.
  void storeFavourite(const std::string& path, const std::string& title, int64_t seconds);

  // Back to the balloon's own look when the download of its message ended.
  void endDownloadLook(const Model& model);

  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<ui::Label> progressLabel_;
  bool videobool_ = false;
};
