#pragma once

// SVChatLocation: a shared place (content type 6): a map picture with the
// place's label on a dark strip inside the bubble, beside the avatar: the
// sender's own snapshot for a place sent from this account, the account's
// cached map picture of the place for a received one (MapImageCache). A tap
// opens the position screen by class name, for sent and received places
// alike; a long press offers "转发" (posts "SVCHChatSendMuch") and "删除".
// Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"

class SVChatLocation : public SVChatContentBaseView {
 public:
  std::string className() const override { return "SVChatLocation"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  const std::shared_ptr<ui::ImageView>& mapView() const { return mapView_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;
  void bubbleSingleClick(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<ui::ImageView> mapView_;
};
