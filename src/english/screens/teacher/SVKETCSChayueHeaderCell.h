#pragma once

// SVKETCSChayueHeaderCell: the first row of each section of the review list:
// the deadline over the class name. Takes no touches. Main thread only.

#include <memory>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"

class SVKETCSChayueHeaderCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "sectionHeader";
  static constexpr double kHeight = 67;

  std::string className() const override { return "SVKETCSChayueHeaderCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<ui::Label>& upLabel() const { return upLabel_; }
  const std::shared_ptr<ui::Label>& downLabel() const { return downLabel_; }

 private:
  std::shared_ptr<ui::Label> upLabel_;
  std::shared_ptr<ui::Label> downLabel_;
};
