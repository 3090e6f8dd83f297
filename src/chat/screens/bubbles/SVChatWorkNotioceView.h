#pragma once

// SVChatWorkNotioceView: a homework notice (content type 14): a white card
// centred in the row with the title, the sender, the publishing time and the
// description. A tap opens the notice page (its web address, else the
// broadcast content screen in notice mode) by class name; a long press
// offers "删除". Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"

class SVChatWorkNotioceView : public SVChatContentBaseView {
 public:

  std::string className() const override { return "SVChatWorkNotioceView"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  void tapClick();
  static ui::Size getTextSize(const ui::Font& font, const std::string& text, ui::Size size);
  const std::shared_ptr<ui::ImageView>& backImage() const { return backImage_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<MessageData> msg_;
  std::shared_ptr<ui::ImageView> backImage_;
};
