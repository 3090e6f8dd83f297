#pragma once

// SVChatNameCard: despite its name, the view of shared web links (content
// type 8) and of music rows (7, which carry no link content): the link's
// title, a 65-point thumbnail and the description (or a blue hint) in the
// bubble. A tap opens the in-app link viewer by class name; a long press
// offers "转发" and "删除". Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"

class SVChatNameCard : public SVChatContentBaseView {
 public:
  static constexpr const char* kHint = "[点击查看详情]";

  std::string className() const override { return "SVChatNameCard"; }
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
