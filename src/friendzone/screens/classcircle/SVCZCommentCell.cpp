/*
 * Shows one comment on a class-circle post as a table row with avatar, name, time and rich text.
 * getHeight measures the text with the same width and style that initWithStyle gives the label, so
 * the row and its content fit only while both use the same constants. setModel fills the row again
 * on each reuse, and taps on the text pass through didTap to the cell's delegate.
 */
#include "friendzone/screens/classcircle/SVCZCommentCell.h"

#include "common/helpers/SVFDUtil.h"
#include "common/photo/SVFZIconLoader.h"
#include "friendzone/data/SVFZParseController.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kAvatarPlaceholder = "svfz_icon_header";

}  // namespace

void SVCZCommentCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The comments' bubble lies behind the rows.
  setBackgroundColor(ui::Color::clear());
  // The screen's width is read once, when the cell is made: on a 320-point screen the time label
  // starts at 210 and ends 10 points from the edge.
  const double width = ui::Screen::mainScreen().bounds().width();
  auto content = contentView();

  imageAvatar_ = ui::ImageView::create(ui::Image::named(kAvatarPlaceholder));
  imageAvatar_->setFrame(ui::RectMake(10, 5, 40, 40));
  imageAvatar_->setClipsToBounds(true);
  content->addSubview(imageAvatar_);

  labelUserName_ = ui::Label::create(ui::RectMake(kTextX, 5, 150, 18));
  labelUserName_->setFont(ui::Font::systemFont(13));
  labelUserName_->setTextColor(ui::Color::rgb255(94, 114, 153));
  labelUserName_->setBackgroundColor(ui::Color::clear());
  content->addSubview(labelUserName_);

  labelTime_ = ui::Label::create(ui::RectMake(width - 110, 5, 100, 16));
  labelTime_->setFont(ui::Font::systemFont(11));
  labelTime_->setTextColor(ui::Color::rgb255(150, 150, 150));
  labelTime_->setTextAlignment(ui::TextAlignment::Right);
  labelTime_->setBackgroundColor(ui::Color::clear());
  content->addSubview(labelTime_);

  // Created with zero height; automatic sizing is switched on so that the label takes its height
  // from the text set in setModel.
  labelContent_ = SVFZLabel::create(ui::RectMake(kTextX, kTextY, kTextWidth, 0), kTextStyle);
  labelContent_->setAutoAdjustSize(true);
  labelContent_->setBackgroundColor(ui::Color::clear());
  labelContent_->setDelegate(sharedAs<SVCZCommentCell>());
  content->addSubview(labelContent_);
}

double SVCZCommentCell::getHeight(const SVCZTalkModel& comment) {
  // kRowExtra is added to the bare text height to cover the rest of the row, including the space
  // above the text at kTextY.
  return SVFZLabel::parmForLabel(comment.text(), kTextWidth, kTextStyle)->height + kRowExtra;
}

void SVCZCommentCell::setModel(const std::shared_ptr<SVCZTalkModel>& comment) {
  model_ = comment;
  // A null comment is stored, but the row keeps showing its former content.
  if (!comment) return;
  const auto known = SVFZParseController::getUserInfoByUserId(comment->authorId());
  // A known user's avatar replaces the one in the comment. This writes to the shared model, so
  // other holders of the comment see the change; an absent or empty avatar leaves the comment's
  // own.
  if (known.avatar && !known.avatar->empty()) comment->avatar = *known.avatar;

  labelUserName_->setText(rt::stringValue(comment->account.value_or("")));
  labelTime_->setText(SVFDUtil::getDate(comment->createMillis()));
  labelContent_->setText(comment->text());

  // Set before loading, so a reused row does not show the previous author's picture while the new
  // one loads or when there is no address.
  imageAvatar_->setImage(ui::Image::named(kAvatarPlaceholder));
  const std::string avatar = rt::stringValue(comment->avatar.value_or(""));
  if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, imageAvatar_);
}

void SVCZCommentCell::didTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                             const std::vector<ui::Rect>& rects) {
  // The runs, group and rectangles go on unchanged; the label itself is not passed.
  if (auto d = delegate()) d->didTap(runs, groupId, rects);
}
