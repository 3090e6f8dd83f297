#pragma once

// SVChatPicture: a picture message (content type 1): the thumbnail with
// rounded corners in a speech bubble beside the avatar. A tap opens the
// picture preview (by class name) over every picture of the conversation; a
// long press offers "复制" (fills copiedChatMessage), "收藏" (a favourite,
// fetching the full-size picture first when it is not on the device) and
// "删除". Downloads go through the chat file service; the view is one of its
// delegates for its whole life and filters results by its own flag and id.
// Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "im/center/SVChatMessageCenterDelegate.h"

class SVChatPicture : public SVChatContentBaseView, public SVChatMessageCenterDelegate {
 public:
  static constexpr const char* kCopyNotification = "SVChatCopyMessage";
  static constexpr const char* kFavouriteDone = "收藏成功";

  // The process-wide slot of the last copied picture message.
  static std::shared_ptr<MessageData>& copiedChatMessage();

  std::string className() const override { return "SVChatPicture"; }
  void initWithFrame(const ui::Rect& frame) override;
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

  bool isFromSelf() const;
  // The preview over the pictures of `rows`, the one at row `index` current.
  void showImagePreviewWithCurrentIndex(int index, const std::shared_ptr<Rows>& rows);
  // Mode 1 the full-size picture (for a favourite), 2 the thumbnail.
  void downloadThumbnailWithMessage(const std::shared_ptr<MessageData>& message, int mode);
  // "/mediaCache/<user>/<MD5 of the key>" of a media reference, or nothing.
  static std::optional<std::string> getMediaCachePath(const std::string& reference);

  void fileDownSuccessed(const Model& model) override;
  void fileDownError(const Model& /*model*/, int32_t /*errorCode*/) override {}

  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
  bool isdownBigImageForcollect() const { return isdownBigImageForcollect_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;
  void bubbleSingleClick(ui::GestureRecognizer& recognizer) override;

 private:
  void copyPicture();
  void favourite();
  void showDone();
  // Asks the chat manager to keep the full-size file when it exists; "done"
  // shows once the manager stored a new row.
  void storeFavourite(const MessageData& message);

  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<ui::ImageView> pictureView_;
  std::shared_ptr<ui::Image> selfImage_;
  bool isdownBigImageForcollect_ = false;
  int autoId_ = 0;
};
