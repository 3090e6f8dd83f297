/*
 * Builds and fills the top row of a blog entry's page with fixed frames around an article of
 * variable height. initWithStyle makes the subviews once; setItems and setITemsPublitime then fill
 * separate labels, so either may come first. The article is measured twice: calHeight works
 * without a cell, for the table, while setItems reads the label's own height to place the button.
 * A later height from the label goes out through the weak delegate, whose owner must have the row
 * measured again.
 */
#include "me/screens/space/SVMSBlogTextCell.h"

#include "common/photo/SVFZPhotoView.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/screens/space/SVApplicationDelegate.h"
#include "me/space/SVUserBlog.h"
#include "me/space/SpaceText.h"
#include "me/space/SpaceTimeText.h"
#include "me/screens/space/SpaceLabel.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

void SVMSBlogTextCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  photoImage_ = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 5, 40, 40));
  photoImage_->layer().setCornerRadius(4);
  photoImage_->setClipsToBounds(true);
  photoImage_->setImage(ui::Image::named("placeholder@2x"), false);
  contentView()->addSubview(photoImage_);
  nameLabel_ = spaceLabel(ui::RectMake(65, 10, 140, 20), 15, ui::Color::black());
  contentView()->addSubview(nameLabel_);
  typeLabel_ = spaceLabel(ui::RectMake(65, 30, 140, 15), 12, ui::Color::gray());
  contentView()->addSubview(typeLabel_);
  timeLabel_ = spaceLabel(ui::RectMake(210, 5, 100, 20), 12, ui::Color::gray());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLabel_);
  // Starts with no height; setItems reads the real one back once the HTML is in.
  contentLabel_ = ui::View::make<SVFZNetImageLabel>(ui::RectMake(65, 50, kContentWidth, 0));
  contentView()->addSubview(contentLabel_);
  iconImgView_ = ui::ImageView::create(ui::Image::named("Comment_normal@2x"));
  iconImgView_->setFrame(ui::RectMake(250, 52, 16, 16));
  contentView()->addSubview(iconImgView_);
  replyButton_ = ui::Button::create(ui::RectMake(260, 50, 40, 20));
  replyButton_->setTitle("评论", ui::ControlStateNormal);
  replyButton_->setTitleColor(ui::Color::rgb255(143, 143, 143), ui::ControlStateNormal);
  replyButton_->titleLabel()->setFont(ui::Font::systemFont(13));
  // Weak because the cell owns the button and the button keeps this closure: a strong pointer
  // would close a cycle and the cell would never be freed.
  std::weak_ptr<SVMSBlogTextCell> weak = std::static_pointer_cast<SVMSBlogTextCell>(shared_from_this());
  replyButton_->addTarget(this, [weak](ui::Control& button) {
    auto cell = weak.lock();
    if (!cell) return;
    // The datum holds a ui::Control*, not a ui::Button*; std::any_cast matches the exact type, so
    // a receiver has to ask for that one.
    if (auto delegate = cell->delegate_.lock()) delegate->SVViewController(*cell, std::any(&button));
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(replyButton_);
}

// The 70 is the 50 above the article plus 20 for the button line. An article 100 high gives a row
// of 170, with the button from 145 to 165. A null entry is measured as empty text.
double SVMSBlogTextCell::calHeight(const SVUserBlog* blog) {
  const std::string content = blog ? me::fieldText(blog->content) : std::string();
  return SVFZNetImageLabel::parmForLabel(content, {0, 0, kContentWidth, 10000})->height + 70;
}

void SVMSBlogTextCell::setItems(const SVUserBlog* blog, const SVModelMeInfo* author) {
  typeLabel_->setText("发表了说说");
  if (author) {
    nameLabel_->setText(me::fieldText(author->realName));
    const std::string avatar = me::fieldText(author->avatar);
    if (!avatar.empty()) photoImage_->setImageURLForURL(avatar);
  }
  const std::string content = blog ? me::fieldText(blog->content) : std::string();
  if (content.empty()) return;
  // Set before setHTML, so that a height reported while the text is being set already finds its
  // receiver.
  contentLabel_->setNIDelegate(std::static_pointer_cast<SVFZNetImageLabelDelegate>(
      std::static_pointer_cast<SVMSBlogTextCell>(shared_from_this())));
  contentLabel_->setHTML(content);
  // Valid only after setHTML. With h = 100 the button sits at 145 and the icon at 147: 2 lower,
  // which centres its 16 points on the button's 20.
  const double h = contentLabel_->frame().height();
  replyButton_->setFrame(ui::RectMake(260, h + 45, 40, 20));
  iconImgView_->setFrame(ui::RectMake(250, h + 47, 16, 16));
}

void SVMSBlogTextCell::setITemsPublitime(const SVUserBlog& blog) {
  const std::int64_t published = blog.publishTime ? rt::longLongValue(*blog.publishTime) : 0;
  timeLabel_->setText(me::spaceTimeText(published, rt::Date::now(), me::SpaceTimeStyle::Detail));
}

// Only the label is resized here. The button and icon move when the delegate reloads the row and
// setItems runs again. The datum must stay a double, the type by which the page recognises a
// height.
void SVMSBlogTextCell::netImageLabelUpdate(double height) {
  ui::Rect frame = contentLabel_->frame();
  frame.size.height = height;
  contentLabel_->setFrame(frame);
  if (auto delegate = delegate_.lock()) delegate->SVViewController(*this, std::any(height));
}
