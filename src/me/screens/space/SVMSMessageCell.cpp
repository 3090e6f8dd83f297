/*
 * Builds the picture, name, time and text views once per cell, then refills them from a message
 * each time the cell is given one. The text label's height comes from heightForText, the same
 * function that measures the row, so the label and the row grow together.
 */
#include "me/screens/space/SVMSMessageCell.h"

#include <algorithm>

#include "common/photo/SVFZPhotoView.h"
#include "foundation/model/me/SVModelMessage.h"
#include "me/space/SpaceText.h"
#include "me/space/SpaceTimeText.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

void SVMSMessageCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setBackgroundColor(ui::Color::whiteColor());
  avatar_ = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 5, 40, 40));
  avatar_->layer().setCornerRadius(4);
  avatar_->setClipsToBounds(true);
  contentView()->addSubview(avatar_);
  nameLabel_ = ui::Label::create(ui::RectMake(65, 10, 140, 20));
  nameLabel_->setFont(ui::Font::systemFont(15));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  timeLabel_ = ui::Label::create(ui::RectMake(210, 5, 100, 30));
  timeLabel_->setFont(ui::Font::systemFont(12));
  timeLabel_->setTextColor(ui::Color::gray());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  timeLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeLabel_);
  contentLabel_ = ui::Label::create(ui::RectMake(65, 30, kTextWidth, 20));
  contentLabel_->setFont(ui::Font::systemFont(15));
  contentLabel_->setTextColor(ui::Color::rgb255(62, 62, 60));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  contentLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLabel_);
}

double SVMSMessageCell::heightForText(const std::string& text) {
  const ui::Size size =
      ui::TextMetrics::sizeOfText(text, ui::Font::systemFont(15), ui::Size{kTextWidth, 0}, ui::LineBreakMode::CharWrap);
  // 37 is the 30 points above the text label plus 7 below it. A text 54 high gives a 91-point row.
  // One 18 high gives 55, which the minimum raises to 56.
  return std::max(kMinimumHeight, size.height + 37);
}

void SVMSMessageCell::setItems(const SVModelMessage& message) {
  nameLabel_->setText(me::fieldText(message.userName));
  const std::int64_t published = message.publishTime ? rt::longLongValue(*message.publishTime) : 0;
  timeLabel_->setText(me::spaceTimeText(published, rt::Date::now()));
  const std::string text = me::fieldText(message.content);
  contentLabel_->setText(text);
  // Taking the 37 back off leaves the label its share of the row: 54 for a 91-point row, and 19
  // for a row raised to 56.
  contentLabel_->setFrame(ui::RectMake(65, 30, kTextWidth, heightForText(text) - 37));
  // The stock picture goes in first, so a reused cell does not keep the last author's face when
  // this message has no avatar address.
  avatar_->setImage(ui::Image::named("svfz_icon_header"), false);
  const std::string avatar = me::fieldText(message.avatar);
  if (!avatar.empty()) avatar_->setImageURLForURL(avatar);
}
