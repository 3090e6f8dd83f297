/*
 * Builds the fixed layout of a group row when the cell is set up, so a reused cell needs only new
 * values. The subviews sit in contentView at hard-coded frames, and the members keep handles to
 * them for whichever list fills the row.
 */
#include "relations/screens/groups/SVGropDetailInfoCell.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<SVGropDetailInfoCell> SVGropDetailInfoCell::create(const std::string& identifier) {
  return ui::TableViewCell::make<SVGropDetailInfoCell>(ui::TableViewCellStyle::Default, identifier);
}

void SVGropDetailInfoCell::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  auto label = [this](const ui::Rect& frame, double size) {
    auto made = ui::Label::create(frame);
    made->setFont(ui::Font::systemFont(size));
    made->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(made);
    return made;
  };
  headImageView_ = ui::ImageView::create(ui::Image::named("class_group"));
  headImageView_->setFrame(ui::RectMake(10, 7, 40, 40));
  contentView()->addSubview(headImageView_);
  groupNameLabel_ = label(ui::RectMake(60, 5, 170, 22), 15);
  // Both icon views start with a null image and only a frame. This one ends at x 72 (60 + 12),
  // leaving 3 points before its count label at 75.
  groupMembersImageView_ = ui::ImageView::create(nullptr);
  groupMembersImageView_->setFrame(ui::RectMake(60, 36, 12, 10));
  contentView()->addSubview(groupMembersImageView_);
  groupMembersCount_ = label(ui::RectMake(75, 27, 48, 30), 12);
  groupFavImageView_ = ui::ImageView::create(nullptr);
  groupFavImageView_->setFrame(ui::RectMake(126, 36, 12, 10));
  contentView()->addSubview(groupFavImageView_);
  favCount_ = label(ui::RectMake(141, 27, 48, 30), 12);
}
