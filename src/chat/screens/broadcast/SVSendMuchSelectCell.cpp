/*
 * Builds the fixed subviews of one picker row when the cell is initialised and leaves the name,
 * avatar and tick to the code that fills the row. selectCell can run again each time the cell is
 * reused for another member.
 */
#include "chat/screens/broadcast/SVSendMuchSelectCell.h"

void SVSendMuchSelectCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  selectedButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  selectedButton_->setFrame({270, 10, 30, 30});
  selectedButton_->setImage(ui::Image::named("sendMuchCellSelected_bg.png"), ui::ControlStateNormal);
  selectedButton_->setImage(ui::Image::named("sendMuchCellSelected.png"), ui::ControlStateSelected);
  // The tick takes no touches itself, so a tap on it falls through to the row and is handled as a
  // row selection.
  selectedButton_->setUserInteractionEnabled(false);
  contentView()->addSubview(selectedButton_);
  avatarImageView_ = ui::View::make<ui::ImageView>({12, 7, 36, 36});
  contentView()->addSubview(avatarImageView_);
  nameLabel_ = ui::View::make<ui::Label>({60, 0, 160, 50});
  nameLabel_->setFont(ui::Font::systemFont(16));
  contentView()->addSubview(nameLabel_);
  roleLabel_ = ui::View::make<ui::Label>({222, 16, 36, 18});
  roleLabel_->setText("老师");
  roleLabel_->setFont(ui::Font::systemFont(12));
  roleLabel_->setTextColor(ui::Color::whiteColor());
  roleLabel_->setBackgroundColor(ui::Color::rgb255(39, 174, 96));
  contentView()->addSubview(roleLabel_);
  lineImageView_ = ui::View::make<ui::ImageView>({60, 49.5, 260, 0.5});
  contentView()->addSubview(lineImageView_);
}

void SVSendMuchSelectCell::selectCell(bool selected) {
  // The flag and the button's state change together, so isSelected() agrees with the tick on
  // screen.
  isSelected_ = selected;
  selectedButton_->setSelected(selected);
}
