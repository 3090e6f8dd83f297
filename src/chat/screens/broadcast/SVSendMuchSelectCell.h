#pragma once

// SVSendMuchSelectCell: one member row of the group-send picker, 50 high: a
// tick button whose selected state shows that the member is chosen, the
// avatar, the name, the "老师" badge and the separator lines.
//
// Made by the table with make<SVSendMuchSelectCell>(style, "SVSendMuchSelectCell").
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVSendMuchSelectCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SVSendMuchSelectCell";
  static constexpr long kLineTag = 520;

  std::string className() const override { return "SVSendMuchSelectCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void selectCell(bool selected);
  bool isSelected() const { return isSelected_; }

  const std::shared_ptr<ui::Button>& selectedButton() const { return selectedButton_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& roleLabel() const { return roleLabel_; }
  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::ImageView>& lineImageView() const { return lineImageView_; }

 private:
  std::shared_ptr<ui::Button> selectedButton_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> roleLabel_;
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::ImageView> lineImageView_;
  bool isSelected_ = false;
};
