/*
 * Lays out a two-line blog row once, then rewrites its four texts for each blog shown. Since
 * setItems sets all four, a reused cell keeps nothing of its previous blog. The grey labels share
 * one maker and sit edge to edge, so widening one means moving its neighbours.
 */
#include "me/screens/space/SVMSblogCell.h"

#include "me/space/SVUserBlog.h"
#include "me/space/SpaceText.h"
#include "me/space/SpaceTimeText.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// The label is returned unattached; the caller adds it to the content view.
std::shared_ptr<ui::Label> greyLabel(const ui::Rect& frame) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::gray());
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

void SVMSblogCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  titleLabel_ = ui::Label::create(ui::RectMake(10, 6, 280, 22));
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel_);
  commentCountLabel_ = greyLabel(ui::RectMake(10, 30, 80, 18));
  contentView()->addSubview(commentCountLabel_);
  readCountLabel_ = greyLabel(ui::RectMake(90, 30, 80, 18));
  contentView()->addSubview(readCountLabel_);
  publishTime_ = greyLabel(ui::RectMake(170, 30, 140, 18));
  contentView()->addSubview(publishTime_);
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  // The line ends 53 points down. This class measures no row height, so a table has to give the
  // row at least that much for the line to fit.
  line->setFrame(ui::RectMake(0, 52.5, 320, 0.5));
  contentView()->addSubview(line);
}

void SVMSblogCell::setItems(const SVUserBlog& blog) {
  titleLabel_->setText(me::fieldText(blog.title));
  // The read count goes to the label at x = 10 and the comment count to the one at x = 90: 12
  // reads and 3 comments show as 阅读(12) and 评论(3).
  commentCountLabel_->setText("阅读(" + me::fieldText(blog.readCount) + ")");
  readCountLabel_->setText("评论(" + me::fieldText(blog.commentCount) + ")");
  const std::int64_t published = blog.publishTime ? rt::longLongValue(*blog.publishTime) : 0;
  publishTime_->setText(me::spaceTimeText(published, rt::Date::now()));
}
