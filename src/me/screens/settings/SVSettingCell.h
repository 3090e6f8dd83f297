#pragma once

// SVSettingCell: the plain table cell of the me tab, the settings list and
// the profile editor: a table cell with a hidden `titleLabel` of the text
// label's size in its content view. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"

class SVSettingCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVSettingCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
};
