#pragma once

// SVChatCard: a shared contact or public account (content type 10): a small
// white "名片" card with the avatar, name and id inside the bubble. A tap
// opens the relation page (person for ids longer than 4 characters, public
// account otherwise) by class name; a long press offers "转发" and "删除".
// Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"

class SVChatCard : public SVChatContentBaseView {
 public:
  std::string className() const override { return "SVChatCard"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;
  void bubbleSingleClick(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<ui::ImageView> bubble_;
};
