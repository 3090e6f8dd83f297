#pragma once

// SVMSMessageCell: one board message: the author's picture, name and
// relative time, and the text wrapped at any character. heightForText gives
// the row's height for a text. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
class SVModelMessage;
namespace ui {
class Label;
}

class SVMSMessageCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "Cell";
  static constexpr double kTextWidth = 250;
  static constexpr double kMinimumHeight = 56;

  std::string className() const override { return "SVMSMessageCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setItems(const SVModelMessage& message);
  // The text's height at 15 points within kTextWidth, plus 37, at least kMinimumHeight.
  static double heightForText(const std::string& text);

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }

 private:
  std::shared_ptr<SVFZPhotoView> avatar_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
};
