#pragma once

// locCell: a row of the place picker's tables: the place's name, its address
// below and, on the marked row, a check mark at the right. Made by the table
// under kReuseIdentifier. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class locCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "loc";

  std::string className() const override { return "locCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<ui::ImageView>& rightMark() const { return rightMark_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_, subTitleLabel_;
  std::shared_ptr<ui::ImageView> rightMark_;
};
