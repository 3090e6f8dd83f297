/*
 * Builds the views of a sample account row in initWithStyle and fills them in setModel, which has
 * to come second because it writes straight to the labels. The add button and the added label
 * share one frame, and setModel picks which of them shows.
 */
#include "relations/screens/accounts/SVURPublicCodeCell.h"

#include <cstdlib>

#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

void SVURPublicCodeCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const ui::Font font = ui::Font::systemFont(15);
  avatarView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(0, 0, 36, 36));
  avatarView_->setImage(ui::Image::named("placeholder.png"), false);
  contentView()->addSubview(avatarView_);
  nameLabel_ = ui::Label::create(ui::RectMake(40, 7, 100, font.lineHeight()));
  nameLabel_->setFont(font);
  nameLabel_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(nameLabel_);
  detailLabel_ = ui::Label::create(ui::RectMake(40, 23, 150, font.lineHeight()));
  detailLabel_->setFont(font);
  detailLabel_->setTextColor(ui::Color::red());
  contentView()->addSubview(detailLabel_);
  addButton_ = ui::Button::create(ui::RectMake(220, 0, 50, 40));
  addButton_->setTitle("添加", ui::ControlStateNormal);
  addButton_->setTitleColor(ui::Color::red(), ui::ControlStateNormal);
  contentView()->addSubview(addButton_);
  addedLabel_ = ui::Label::create(ui::RectMake(220, 0, 50, 40));
  addedLabel_->setText("已添加");
  addedLabel_->setFont(font);
  addedLabel_->setTextColor(ui::Color::red());
  contentView()->addSubview(addedLabel_);
}

// A null model is fine here: it is only stored, and the texts are fixed.
void SVURPublicCodeCell::setModel(std::shared_ptr<SVModel> model) {
  model_ = std::move(model);
  nameLabel_->setText("莱帕小助手");
  detailLabel_->setText("每天一条学习资讯");
  // One draw gives both views opposite flags, so exactly one is visible. With a RAND_MAX of
  // 2147483647, 536870911 still shows the button and 536870912 shows the label.
  const bool added = std::rand() > 536870911;
  addButton_->setHidden(added);
  addedLabel_->setHidden(!added);
}
