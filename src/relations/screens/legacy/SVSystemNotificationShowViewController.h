#pragma once

// SVSystemNotificationShowViewController: one system notice in full: the
// system picture, the message (as tall as its text needs) and its time below
// it, in a scroll view that reaches 20 points below the time.
//
// Made with ui::ViewController::make<SVSystemNotificationShowViewController>();
// the opener sets message, messageTiems, avatar and the title. Owned by the
// navigation controller; main thread only.

#include <memory>
#include <string>

#include "platform/ui/controllers/ViewController.h"

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class SVSystemNotificationShowViewController : public ui::ViewController {
 public:
  std::string className() const override { return "SVSystemNotificationShowViewController"; }
  void viewDidLoad() override;

  void setMessage(const std::string& message) { message_ = message; }
  void setMessageTiems(const std::string& time) { messageTiems_ = time; }
  void setAvatar(const std::string& avatar) { avatar_ = avatar; }

  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<ui::Label>& messageLabelTimes() const { return messageLabelTimes_; }
  const std::shared_ptr<ui::ScrollView>& backGroundScrollView() const { return backGroundScrollView_; }

 private:
  std::string message_;
  std::string messageTiems_;
  std::string avatar_;  // kept; the system picture is shown
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::shared_ptr<ui::Label> messageLabelTimes_;
  std::shared_ptr<ui::ScrollView> backGroundScrollView_;
};
