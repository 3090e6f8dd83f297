/*
 * Builds a subscription row with an avatar and three labels, then fills it with fixed texts. The
 * labels exist only after initWithStyle, so that must run before setModel.
 */
#include "relations/screens/accounts/SVURSubscribeCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"

void SVURSubscribeCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const ui::Font font = ui::Font::systemFont(15);
  avatarView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(0, 0, 36, 36));
  avatarView_->setImage(ui::Image::named("placeholder.png"), false);
  contentView()->addSubview(avatarView_);
  // Gives the three labels the same font and parent, so they differ only in frame and colour.
  auto label = [&](const ui::Rect& frame, const ui::Color& color) {
    auto made = ui::Label::create(frame);
    made->setFont(font);
    made->setTextColor(color);
    contentView()->addSubview(made);
    return made;
  };
  nameLabel_ = label(ui::RectMake(40, 7, 100, font.lineHeight()), ui::Color::lightGray());
  detailLabel_ = label(ui::RectMake(40, 23, 250, font.lineHeight()), ui::Color::red());
  timeLabel_ = label(ui::RectMake(220, 0, 50, 40), ui::Color::red());
}

// The model is stored but none of its fields are read, so nullptr is accepted and gives the same
// row.
void SVURSubscribeCell::setModel(std::shared_ptr<SVModel> model) {
  model_ = std::move(model);
  nameLabel_->setText("英语每日一句");
  detailLabel_->setText("今天的句子：Practice makes perfect.");
  timeLabel_->setText("星期三");
}
