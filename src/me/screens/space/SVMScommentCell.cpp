/*
 * Shows a blog comment with a stack of reply boxes whose number changes from one comment to the
 * next. The fixed views are made once in initWithStyle, while setItems removes and rebuilds the
 * boxes. Row measuring and layout share textHeight and boxHeight and both give the comment's own
 * block its text height plus 80, so a change to either sum must be made in both places. commRent_
 * keeps the comment on show, which the reply button hands to the delegate.
 */
#include "me/screens/space/SVMScommentCell.h"

#include <cmath>

#include "common/photo/SVFZPhotoView.h"
#include "me/screens/space/SVApplicationDelegate.h"
#include "me/space/SVBlogCommet.h"
#include "me/space/SpaceText.h"
#include "me/space/SpaceTimeText.h"
#include "me/screens/space/SpaceLabel.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

namespace {

std::shared_ptr<ui::Label> wrapped(const ui::Rect& frame, const std::string& text) {
  auto made = spaceLabel(frame, 15, ui::Color::black());
  made->setNumberOfLines(0);
  made->setLineBreakMode(ui::LineBreakMode::CharWrap);
  made->setText(text);
  return made;
}

// A missing date counts as 0.
std::int64_t millis(const SVField& field) { return field ? rt::longLongValue(*field) : 0; }

double boxHeight(const SVBlogReplay& reply) {
  // The text is centred over the whole box, so the extra 50 leaves 25 points above and below it,
  // enough to clear the 20-point name line. A text 17.5 high gives 67.5, rounded up to 68.
  return std::ceil(SVMScommentCell::textHeight(me::fieldText(reply.replyContent)) + 50);
}

}  // namespace

void SVMScommentCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  auto line = ui::View::create(ui::RectMake(0, 0, 320, 1));
  line->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  contentView()->addSubview(line);
  photoImage_ = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 5, 40, 40));
  photoImage_->layer().setCornerRadius(4);
  photoImage_->setClipsToBounds(true);
  contentView()->addSubview(photoImage_);
  nameLabel_ = spaceLabel(ui::RectMake(65, 10, 140, 20), 15, ui::Color::black());
  contentView()->addSubview(nameLabel_);
  typeLabel_ = spaceLabel(ui::RectMake(65, 30, 140, 15), 12, ui::Color::gray());
  contentView()->addSubview(typeLabel_);
  contentLabel_ = wrapped(ui::RectMake(65, 10, kTextWidth, 80), "");
  contentView()->addSubview(contentLabel_);
  timeLabel_ = spaceLabel(ui::RectMake(210, 5, 100, 20), 12, ui::Color::gray());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLabel_);
  replyButton_ = ui::Button::create(ui::RectMake(260, 50, 40, 20));
  replyButton_->setTitle("回复", ui::ControlStateNormal);
  replyButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  replyButton_->titleLabel()->setFont(ui::Font::systemFont(13));
  // shared_from_this requires the cell to be owned by a shared_ptr already, so this method cannot
  // be called from a constructor. The handler keeps a weak pointer because the cell owns the
  // button that owns the handler.
  std::weak_ptr<SVMScommentCell> weak = std::static_pointer_cast<SVMScommentCell>(shared_from_this());
  replyButton_->addTarget(this, [weak](ui::Control&) {
    auto cell = weak.lock();
    if (!cell || !cell->commRent_) return;
    // The comment is read at the time of the tap, so a reused cell passes the one it shows now.
    // The receiver must unpack the std::any as exactly std::shared_ptr<SVBlogCommet>; any other
    // type fails the cast.
    if (auto delegate = cell->delegate_.lock()) delegate->SVViewController(*cell, std::any(cell->commRent_));
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(replyButton_);
  bottomLine_ = ui::ImageView::create(ui::Image::named("line"));
  contentView()->addSubview(bottomLine_);
}

double SVMScommentCell::textHeight(const std::string& text) {
  return ui::TextMetrics::sizeOfText(text, ui::Font::systemFont(15), ui::Size{kTextWidth, 10000},
                                     ui::LineBreakMode::CharWrap)
      .height;
}

double SVMScommentCell::doMScometCountHeigtFrame(const SVBlogCommet& comment) {
  // A comment text 36 high with two 68-point reply boxes gives 36 + 80 + 68 + 68 = 252.
  double height = textHeight(me::fieldText(comment.comContent)) + 80;
  for (const auto& reply : comment.replies()) height += boxHeight(*reply);
  return height;
}

void SVMScommentCell::setItems(const std::shared_ptr<SVBlogCommet>& comment) {
  commRent_ = comment;
  // The old boxes are removed before the null test, so a null comment leaves no replies behind
  // and, with commRent_ null, a button that does nothing.
  for (const auto& box : replyBoxes_) box->removeFromSuperview();
  replyBoxes_.clear();
  if (!comment) return;
  const std::string text = me::fieldText(comment->comContent);
  const double h = textHeight(text);
  nameLabel_->setText(me::fieldText(comment->comUsername));
  timeLabel_->setText(me::spaceTimeText(millis(comment->commentDate), rt::Date::now(), me::SpaceTimeStyle::Detail));
  contentLabel_->setText(text);
  // The label is 80 points taller than its text and centres it, so the text runs from y = 50,
  // below the avatar, to h + 50, which is where the button begins.
  contentLabel_->setFrame(ui::RectMake(65, 10, kTextWidth, h + 80));
  replyButton_->setFrame(ui::RectMake(260, h + 50, 40, 20));
  photoImage_->setImage(ui::Image::named("placeholder@2x"), false);
  const std::string avatar = me::fieldText(comment->avatar);
  if (!avatar.empty()) photoImage_->setImageURLForURL(avatar);

  // top runs down the row: with h = 36 and two 68-point boxes it goes 116, 184, 252, ending at the
  // height doMScometCountHeigtFrame returns.
  double top = h + 80;
  for (const auto& reply : comment->replies()) {
    const double boxH = boxHeight(*reply);
    auto box = ui::View::create(ui::RectMake(65, top, 250, boxH));
    box->setBackgroundColor(ui::Color::rgb255(229, 229, 229));
    auto name = spaceLabel(ui::RectMake(0, 0, 200, 20), 15, ui::Color::black());
    name->setText(me::fieldText(reply->replyUserName));
    box->addSubview(name);
    auto time = spaceLabel(ui::RectMake(140, 0, 100, 20), 12, ui::Color::gray());
    time->setTextAlignment(ui::TextAlignment::Right);
    time->setText(me::spaceTimeText(millis(reply->replyDate), rt::Date::now(), me::SpaceTimeStyle::Detail));
    box->addSubview(time);
    // The label fills the whole box, which is what centres the text; its width has to stay the one
    // textHeight measured with, or the lines would wrap differently from the box's height.
    box->addSubview(wrapped(ui::RectMake(0, 0, kTextWidth, boxH), me::fieldText(reply->replyContent)));
    contentView()->addSubview(box);
    replyBoxes_.push_back(box);
    top += boxH;
  }
  // Half a point up from the end keeps the line inside the measured row.
  bottomLine_->setFrame(ui::RectMake(0, top - 0.5, 320, 0.5));
}
