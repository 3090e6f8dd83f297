#pragma once

// SVChatText: a text message (content type 0) in a stretchable speech bubble
// beside the sender's avatar, the sender's name in group kinds, and a
// long-press menu: "复制" (the text onto the pasteboard), "转发" (posts
// "SVCHChatSendMuch") and "删除". The text is drawn by an SVTextAndImageView
// of kind 1 (emoticons, links, topics) at the size cached in msgRect; a
// tapped link opens the in-app browser. Main thread only.

#include <memory>
#include <string>

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "common/richtext/SVTextAndImageView.h"

class SVChatText : public SVChatContentBaseView, public SVTextAndImageViewDelegate {
 public:
  std::string className() const override { return "SVChatText"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  // A tapped link run opens the browser; other runs (topics) open nothing.
  void svTextAndImageViewTouchEndRun(SVTextAndImageView& view, const std::shared_ptr<SVTextBaseRun>& run) override;
  // Pushes the in-app browser on the address as written in the message.
  void openLink(const std::string& originString);

  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  const std::shared_ptr<SVTextAndImageView>& textView() const { return textView_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<SVTextAndImageView> textView_;
};
