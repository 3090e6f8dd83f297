#pragma once

// SVChatText: a text message (content type 0) in a stretchable speech bubble
// beside the sender's avatar, the sender's name in group kinds, and a
// long-press menu: "复制" (the text onto the pasteboard), "转发" (posts
// "SVCHChatSendMuch") and "删除". A tapped link opens the in-app browser by
// class name. Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "platform/ui/views/Label.h"

class SVChatText : public SVChatContentBaseView {
 public:
  static constexpr const char* kBrowserPageClass = "SVHomeworkShowViewController";
  std::string className() const override { return "SVChatText"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  // Opens a link of the text in the in-app browser.
  void openLink(const std::string& originString);

  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<ui::Label> textLabel_;
};
