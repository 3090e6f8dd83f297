/*
 * Builds the cell's badge, letter and text once; the owner fills in the texts through the
 * accessors.
 */
#include "english/screens/exam/optionsCell.h"

#include "platform/ui/graphics/Image.h"

void optionsCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const double height = frame().size.height;
  // Centres the 25-point badge on the height the cell has now: 44 gives a top of 9.5.
  pin_ = ui::View::make<ui::ImageView>(ui::RectMake(15, (height - 25) / 2, 25, 25));
  pin_->setImage(ui::Image::named("KEicon_normal"));
  optionsTag_ = ui::Label::create(ui::RectMake(0, 0, 25, 25));
  optionsTag_->setBackgroundColor(ui::Color::clear());
  optionsTag_->setTextColor(ui::Color::gray());
  optionsTag_->setFont(ui::Font::boldSystemFont(16));
  optionsTag_->setTextAlignment(ui::TextAlignment::Center);
  pin_->addSubview(optionsTag_);
  contentView()->addSubview(pin_);
  optionsDetail_ = ui::Label::create(ui::RectMake(55, 0, 260, height));
  optionsDetail_->setFont(ui::Font::systemFont(14));
  // Zero means no limit on lines, so long options wrap.
  optionsDetail_->setNumberOfLines(0);
  contentView()->addSubview(optionsDetail_);
}
