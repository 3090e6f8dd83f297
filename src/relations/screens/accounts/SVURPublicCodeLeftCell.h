#pragma once

// SVURPublicCodeLeftCell: one category of the account category screen's left
// column: a red name button (0, 0, 50, line height of system font 15) whose
// tap tells the delegate's leftCellClick the cell's text.
//
// Made with ui::TableViewCell::make<SVURPublicCodeLeftCell>(style, id); the
// delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class SVURPublicCodeLeftCellDelegate {
 public:
  virtual ~SVURPublicCodeLeftCellDelegate() = default;
  virtual void leftCellClick(const std::string& text) = 0;
};

class SVURPublicCodeLeftCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURPublicCodeLeftCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  void setDelegate(std::weak_ptr<SVURPublicCodeLeftCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Button>& nameButton() const { return nameButton_; }
  void click();

 private:
  std::string text_;
  std::weak_ptr<SVURPublicCodeLeftCellDelegate> delegate_;
  std::shared_ptr<ui::Button> nameButton_;
};
