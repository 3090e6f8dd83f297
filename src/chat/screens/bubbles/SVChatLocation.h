#pragma once

// SVChatLocation: a shared place (content type 6): a map picture with the
// place's label on a dark strip inside the bubble, beside the avatar. A tap
// on a place just sent from this device (it still carries its send
// dictionary) opens the position screen by class name; a long press offers
// "转发" (posts "SVCHChatSendMuch") and "删除". Main thread only.

#include "chat/screens/bubbles/SVChatContentBaseView.h"

class SVChatLocation : public SVChatContentBaseView {
 public:
  // The map-snapshot loader of the location area, made by class name.
  static constexpr const char* kSnapshotLoaderClass = "SVMapSnapshotLoader";

  std::string className() const override { return "SVChatLocation"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  // The send dictionary of a message just sent from this device (Infodic).
  void setInfodic(std::optional<rt::Json> info) { infodic_ = std::move(info); }
  const std::shared_ptr<ui::ImageView>& bubble() const { return bubble_; }
  const std::shared_ptr<ui::ImageView>& mapView() const { return mapView_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;
  void bubbleSingleClick(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<ui::ImageView> bubble_;
  std::shared_ptr<ui::ImageView> mapView_;
  std::optional<rt::Json> infodic_;
};
