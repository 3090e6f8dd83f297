/*
 * Builds a contact row with a fixed layout and leaves filling it to its owner. The subviews are
 * made once in initWithStyle and stay for the life of the cell, while separator lines are added
 * and removed as the row is reused.
 */
#include "relations/screens/legacy/LianxiRenCell.h"

std::shared_ptr<LianxiRenCell> LianxiRenCell::create(const std::string& reuseIdentifier) {
  return ui::TableViewCell::make<LianxiRenCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
}

void LianxiRenCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  auto content = contentView();
  // Added first, so it lies beneath the other outlets; its height of 54 is the one the positions
  // below are laid out for.
  backGroundView_ = ui::View::make<ui::View>({0, 0, 320, 54});
  backGroundView_->setBackgroundColor(ui::Color::clear());
  content->addSubview(backGroundView_);
  avatar_ = ui::View::make<SVFZPhotoView>({13, 8, 39, 39});
  avatar_->setProgressView(nullptr);
  avatar_->setClipsToBounds(true);
  content->addSubview(avatar_);
  userNameLabel_ = ui::View::make<ui::Label>({65, 15, 150, 20});
  userNameLabel_->setFont(ui::Font::boldSystemFont(16));
  content->addSubview(userNameLabel_);
  userRoleLabel_ = ui::View::make<ui::Label>({220, 17, 30, 16});
  userRoleLabel_->setFont(ui::Font::systemFont(11));
  userRoleLabel_->setTextAlignment(ui::TextAlignment::Center);
  content->addSubview(userRoleLabel_);
  dutiesLabel_ = ui::View::make<ui::Label>({200, 30, 110, 14});
  dutiesLabel_->setFont(ui::Font::systemFont(12));
  dutiesLabel_->setTextColor(ui::Color::gray());
  content->addSubview(dutiesLabel_);
  dateLabel_ = ui::View::make<ui::Label>({240, 8, 70, 14});
  dateLabel_->setFont(ui::Font::systemFont(11));
  dateLabel_->setTextColor(ui::Color::gray());
  content->addSubview(dateLabel_);
  latestImage_ = ui::View::make<ui::ImageView>({65, 34, 12, 12});
  content->addSubview(latestImage_);
  latestLabel_ = ui::View::make<ui::Label>({80, 32, 160, 16});
  latestLabel_->setFont(ui::Font::systemFont(12));
  latestLabel_->setTextColor(ui::Color::gray());
  content->addSubview(latestLabel_);
  markImageView_ = ui::View::make<ui::ImageView>({290, 20, 14, 14});
  content->addSubview(markImageView_);
}

// A separator is known only by being an image view exactly 0.5 high. The cell's own image views
// are 12 and 14 high, so they stay.
void LianxiRenCell::removeSeparatorLines() {
  for (const auto& view : contentView()->subviews())
    if (std::dynamic_pointer_cast<ui::ImageView>(view) && view->frame().size.height == 0.5) view->removeFromSuperview();
}

void LianxiRenCell::addSeparatorLine(double x, double y, double width, const ui::Color& color) {
  // The type and the height are what removeSeparatorLines looks for, so change them in both places
  // together.
  auto line = ui::View::make<ui::ImageView>({x, y, width, 0.5});
  line->setBackgroundColor(color);
  contentView()->addSubview(line);
}
