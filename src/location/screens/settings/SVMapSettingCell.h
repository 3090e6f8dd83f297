#pragma once

// SVMapSettingCell: a row of the location settings: the setting's icon (its
// "on" or "off" picture, following the switch), title, subtitle and switch.
// Toggling the switch changes only the cell (`on` and the icon); the screen
// reads `on` when the user leaves. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Switch.h"

class SVMapSettingCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "setting";

  std::string className() const override { return "SVMapSettingCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  bool on() const { return on_; }
  // Sets `on` and the switch, not the icon.
  void setOn(bool on);
  // The switch's action: `on` from the switch, and the row's icon.
  void changeState();
  void setRow(int row);
  int row() const { return row_; }

  const std::shared_ptr<ui::ImageView>& leftImageView() const { return leftImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<ui::Switch>& rightSwitch() const { return rightSwitch_; }

  // The icons of the rows, off and on.
  static const char* offIcon(int row);
  static const char* onIcon(int row);

 private:
  std::shared_ptr<ui::ImageView> leftImageView_;
  std::shared_ptr<ui::Label> titleLabel_, subTitleLabel_;
  std::shared_ptr<ui::Switch> rightSwitch_;
  bool on_ = false;
  int row_ = 0;
};
