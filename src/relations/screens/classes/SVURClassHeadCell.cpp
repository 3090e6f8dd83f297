/*
 * Draws the notice row: initWithStyle lays out fixed views, and setModel copies the title and
 * number stored by the setters into the labels, so a setter called afterwards shows nothing until
 * the next setModel.
 */
#include "relations/screens/classes/SVURClassHeadCell.h"

void SVURClassHeadCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setBackgroundColor(ui::Color::white(1));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto bell = ui::View::make<ui::ImageView>({20, 9, 27, 27});
  bell->setImage(ui::Image::named("qz_tongzhi"));
  contentView()->addSubview(bell);
  titleLabel_ = ui::View::make<ui::Label>({65, 16, 150, 14});
  titleLabel_->setFont(ui::Font::systemFont(14));
  titleLabel_->setTextColor(ui::Color::rgb255(53, 45, 42));
  contentView()->addSubview(titleLabel_);
  countLabel_ = ui::View::make<ui::Label>({273, 13, 17, 17});
  countLabel_->setBackgroundColor(ui::Color::red());
  countLabel_->setTextColor(ui::Color::white(1));
  countLabel_->setTextAlignment(ui::TextAlignment::Center);
  countLabel_->setFont(ui::Font::systemFont(10));
  // Lets a wide text such as "99+" shrink to as little as half the 10 point font to fit the 17
  // point badge.
  countLabel_->setAdjustsFontSizeToFitWidth(true);
  countLabel_->setMinimumScaleFactor(0.5);
  // Half of the 17 point side, which together with clipping makes the badge a circle.
  countLabel_->layer().setCornerRadius(8.5);
  countLabel_->setClipsToBounds(true);
  contentView()->addSubview(countLabel_);
  auto arrow = ui::View::make<ui::ImageView>({295, 14, 10, 15});
  arrow->setImage(ui::Image::named("VWURClassNotificationArrow"));
  contentView()->addSubview(arrow);
  auto line = ui::View::make<ui::ImageView>({0, 44.5, 320, 0.5});
  line->setImage(ui::Image::named("SVURCommonLineGray"));
  contentView()->addSubview(line);
}

void SVURClassHeadCell::setModel(const std::shared_ptr<SVModel>& model) {
  model_ = model;
  // For example, 0 hides the badge, 99 shows "99" and 100 shows "99+". A hidden badge keeps its
  // former text, which is rewritten before it appears again.
  countLabel_->setHidden(num_ < 1);
  if (num_ >= 1) countLabel_->setText(num_ >= 100 ? "99+" : std::to_string(num_));
  titleLabel_->setText(title_);
}
