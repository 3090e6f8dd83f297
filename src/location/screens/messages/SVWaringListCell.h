#pragma once

// SVWaringListCell: a row of the location messages: the sender's avatar and
// name, what happened (by message type), the time and the unread dot.
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVWaringListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "waringlist";
  static constexpr double kHeight = 60;

  std::string className() const override { return "SVWaringListCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // 1 "进入安全范围", 2 "超出安全范围", 3 "发出安全警报".
  void setMessageType(int type);
  static std::string textOfType(int type);

  const std::shared_ptr<ui::ImageView>& leftImageView() const { return leftImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& rightTip() const { return rightTip_; }

 private:
  std::shared_ptr<ui::ImageView> leftImageView_, rightTip_;
  std::shared_ptr<ui::Label> nameLabel_, descriptionLabel_, timeLabel_;
};
