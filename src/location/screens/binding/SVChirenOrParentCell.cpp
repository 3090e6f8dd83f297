/*
 * Lays out a row's subviews once, at fixed frames, and then only switches what they show. The
 * setters keep the given value beside the view they change, so the getters answer without reading
 * the views. Setting the bound state and setting the mark are independent: the first decides
 * whether the mark is visible, the second which picture it has, so a row needs both.
 */
#include "location/screens/binding/SVChirenOrParentCell.h"

#include "platform/ui/graphics/Image.h"

void SVChirenOrParentCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  headPhoto_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 10, 40, 40));
  headPhoto_->layer().setCornerRadius(4);
  headPhoto_->layer().setMasksToBounds(true);
  contentView()->addSubview(headPhoto_);
  nameLabel_ = ui::View::make<ui::Label>(ui::RectMake(50, 10, 100, 40));
  nameLabel_->setFont(ui::Font::systemFont(14));
  contentView()->addSubview(nameLabel_);
  relation_ = ui::View::make<ui::Label>(ui::RectMake(150, 10, 80, 24));
  relation_->setBackgroundColor(ui::Color::rgb(0.8, 0.8, 0.8));
  relation_->setTextAlignment(ui::TextAlignment::Center);
  relation_->setHidden(true);
  contentView()->addSubview(relation_);
  bind_ = ui::View::make<ui::Label>(ui::RectMake(240, 15, 60, 30));
  bind_->setTextColor(ui::Color::green());
  bind_->setFont(ui::Font::systemFont(13));
  bind_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(bind_);
  // This frame spans x 280 to 300, inside the bound label's 240 to 300. The two can share the
  // space because setIsBind blanks the text whenever it shows the mark.
  selectStauts_ = ui::View::make<ui::ImageView>(ui::RectMake(280, 12, 20, 20));
  selectStauts_->setHidden(true);
  contentView()->addSubview(selectStauts_);
}

void SVChirenOrParentCell::setRelationType(int relationType) {
  relationType_ = relationType;
  relation_->setHidden(relationType != kBadgedRelation);
}

void SVChirenOrParentCell::setIsBind(bool isBind) {
  isBind_ = isBind;
  bind_->setText(isBind ? "已绑定" : "");
  selectStauts_->setHidden(isBind);
}

void SVChirenOrParentCell::setOn(bool on) {
  on_ = on;
  selectStauts_->setImage(ui::Image::named(on ? "KEicon_sel" : "KEicon_normal"));
}
