#pragma once

// SVCHBroadcastViewController: the older full view of one broadcast of the
// legacy broadcast conversation: the sender's name as bar title, then, when
// the message carries exactly one sub-message, its title, the message's time
// ("yyyy.MM.dd HH:mm"), a picture placeholder when the sub-message names a
// picture, its body and, for the sender only, the receivers' names (the part
// of receiveName before "||"). Texts are measured at the screen width less
// 20 and stacked 10 points apart; the page scrolls to the last one.
//
// Reads what the older publish screen stores (SVMediaMessage: title,
// content, photoUrl). Made with ui::ViewController::make; the opener sets
// `message` before the view loads. Main thread only.

#include <memory>
#include <string>

#include "chat/store/MessageData.h"
#include "chat/store/SVMediaMessage.h"
#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVCHBroadcastViewController : public SVUIViewController {
 public:
  static constexpr const char* kTimeFormat = "yyyy.MM.dd HH:mm";
  static constexpr const char* kPlaceholderImage = "main_defaultImage.png";

  std::string className() const override { return "SVCHBroadcastViewController"; }
  void viewDidLoad() override;

  std::shared_ptr<MessageData> message;
  // The message's only sub-message, taken at load.
  std::shared_ptr<SVMediaMessage> mediaMessage;
  // Not used by the screen.
  std::string imagePath;

  const std::shared_ptr<ui::ScrollView>& backgroundScrollView() const { return backgroundScrollView_; }
  const std::shared_ptr<ui::Label>& contentTitle() const { return contentTitle_; }
  const std::shared_ptr<ui::Label>& sendUserName() const { return sendUserName_; }
  const std::shared_ptr<ui::Label>& content() const { return content_; }
  const std::shared_ptr<ui::ImageView>& contentImageView() const { return contentImageView_; }
  const std::shared_ptr<ui::Label>& receiveLabel() const { return receiveLabel_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return contentImageView_; }

  void clickLeftButton();
  // The picture takes taps and does nothing with them.
  void clickImageView() {}

 private:
  std::shared_ptr<ui::ScrollView> backgroundScrollView_;
  std::shared_ptr<ui::Label> contentTitle_;
  std::shared_ptr<ui::Label> sendUserName_;
  std::shared_ptr<ui::Label> content_;
  std::shared_ptr<ui::ImageView> contentImageView_;
  std::shared_ptr<ui::Label> receiveLabel_;
};
