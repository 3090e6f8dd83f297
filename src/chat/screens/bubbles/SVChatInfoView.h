#pragma once

// SVChatInfoView: an information line (content type -1): the message text in
// small white type on a grey rounded pill centred in the row. No avatar, no
// bubble, no menu. Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"

class SVChatInfoView : public SVChatContentBaseView {
 public:
  std::string className() const override { return "SVChatInfoView"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  const std::shared_ptr<ui::ImageView>& pill() const { return pill_; }

 private:
  std::shared_ptr<ui::ImageView> pill_;
};
