#pragma once

// SVVerifyNotificationCell: the row (64 points) of an older notice that is not
// homework: its sender (or the system picture for a system notice, type 14),
// title, content and time, the unread dot, and for the five requests a user
// answers (types 2, 4, 6, 8, 16) the button "同意", or "已同意" / "已拒绝"
// once answered. A tap on the button posts
// "SVVerifyAgreeButtonClick_Notification" with the cell.
//
// Made with create(identifier); owned by its table. Main thread only.

#include <memory>
#include <string>

#include "foundation/store/rows/SVNotification.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVVerifyNotificationCell : public ui::TableViewCell {
 public:
  static constexpr const char* kAgreeClick = "SVVerifyAgreeButtonClick_Notification";
  static constexpr double kRowHeight = 64;

  static std::shared_ptr<SVVerifyNotificationCell> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SVVerifyNotificationCell"; }

  const std::shared_ptr<SVNotification>& notification() const { return notification_; }
  void setNotification(const std::shared_ptr<SVNotification>& notification) { notification_ = notification; }
  void setIsLastRow(bool last) { isLastRow_ = last; }
  void loadData();
  void agreeButtonAction();
  void disagreeButtonAction() {}

  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& isNotReadTag() const { return isNotReadTag_; }
  const std::shared_ptr<ui::View>& separateLineImageView() const { return separateLineImageView_; }
  const std::shared_ptr<ui::Button>& agreeButton() const { return agreeButton_; }

 private:
  std::shared_ptr<SVNotification> notification_;
  bool isLastRow_ = false;
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::ImageView> isNotReadTag_;
  std::shared_ptr<ui::View> separateLineImageView_;
  std::shared_ptr<ui::Button> agreeButton_;
};
