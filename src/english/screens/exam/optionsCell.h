#pragma once

// optionsCell: one option of a mock-exam choice question: a round badge with
// the option's letter and the option's text beside it, as many lines as it
// needs. Made with ui::TableViewCell::make<optionsCell>(style, identifier);
// main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class optionsCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "optionsCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<ui::ImageView>& pin() const { return pin_; }
  const std::shared_ptr<ui::Label>& optionsTag() const { return optionsTag_; }
  const std::shared_ptr<ui::Label>& optionsDetail() const { return optionsDetail_; }

 private:
  std::shared_ptr<ui::ImageView> pin_;
  std::shared_ptr<ui::Label> optionsTag_;
  std::shared_ptr<ui::Label> optionsDetail_;
};
