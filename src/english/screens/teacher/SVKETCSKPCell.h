#pragma once

// SVKETCSKPCell: a work row of the review list: the work's title at the left
// (any number of lines) and its submissions against its pupils at the right.
// Main thread only.

#include <memory>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"

class SVKETCSKPCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "mycell";
  static constexpr double kHeight = 60;

  std::string className() const override { return "SVKETCSKPCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
  const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }

 private:
  std::shared_ptr<ui::Label> leftLabel_;
  std::shared_ptr<ui::Label> rightLabel_;
};
