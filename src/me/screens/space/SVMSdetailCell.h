#pragma once

// SVMSdetailCell: a key and its value on one line ("-" for a null value).
// Main thread only.

#include <memory>

#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class Label;
}

class SVMSdetailCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell";

  std::string className() const override { return "SVMSdetailCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // A row {"KEY": label, "VALUE": value}.
  void setItems(const rt::Json& row);

  const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }

 private:
  std::shared_ptr<ui::Label> infoLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
};
