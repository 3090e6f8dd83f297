/*
 * Fills a table row for one friend-zone notice: avatar on the left, name with comment text or
 * praise icon and time in the middle, a preview of the post on the right. sizeOfDicModel measures
 * the comment and the row height beforehand; initData takes the text height from cellParm_, so the
 * parm has to belong to the same notice and be set first. Rows are reused, so initData first
 * clears what the last notice left, then fills the columns and ends with showPreview. A null
 * notice makes the row the "more" line instead.
 */
#include "friendzone/screens/notice/SVFZNewMsgNotifyTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "common/helpers/SVFDUtil.h"
#include "common/photo/SVFZIconLoader.h"
#include "common/voice/SVFDPlayAudioView.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr double kNoticeLeftWidth = 60;
// Wider than the 60 point column placed in it, which leaves a margin of 10 at the row's right
// edge.
constexpr double kNoticeRightWidth = 70;
// The avatar's top of 13 plus its height of 40; the time never sits higher than this.
constexpr double kNoticeAvatarBottom = 53;
constexpr int kNoticeTextStyle = 5;
constexpr int kNoticePreviewStyle = 9;

// The post a notice is about, from the dictionary the push carried (empty when none came).
std::shared_ptr<SVFZContentModel> noticePost(const SVFZContentModel& notice) {
  const std::string parent = notice.parentID.value_or("");
  if (auto post = notice.dicModels.copyOf(parent)) return post;
  auto empty = std::make_shared<SVFZContentModel>();
  empty->init();
  return empty;
}

bool isComment(const SVFZContentModel& notice) { return notice.type.value_or(0) == SVFZMsgModel::kComment; }

}  // namespace

std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm> SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(
    const SVFZContentModel& notice, double width) {
  auto parm = std::make_shared<SVFZNewMsgNotifyTableViewCellParm>();
  const std::string content = notice.content.value_or("");
  // Only a comment with text is measured. Other notices leave nCommentLabParm null, which initData
  // reads as a text height of 0.
  if (!content.empty() && isComment(notice)) {
    // In a row 320 wide the text gets 320 - 60 - 70 - 10 = 180 points. It then ends at 240, ten
    // short of the preview at 250.
    parm->nCommentLabParm = SVFZLabel::parmForLabel(
        SVFZLabelText::create(content), ui::RectMake(0, 27, width - kNoticeLeftWidth - kNoticeRightWidth - 10, 250),
        kNoticeTextStyle, nullptr);
  }
  // Without content the row is 80 high; otherwise it is the text height plus 60. A comment 45 high
  // gives 105: its text ends at 29 + 45 = 74, the time line takes 20 more, and 11 stay free below.
  // Content on a notice that is not a comment is not measured, so that row is 60.
  const double height = content.empty() ? 80 : (parm->nCommentLabParm ? parm->nCommentLabParm->height : 0) + 60;
  parm->size = {width, height};
  return parm;
}

void SVFZNewMsgNotifyTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const ui::Rect bounds = this->bounds();
  const double width = bounds.width();
  const double height = bounds.height();
  auto content = contentView();
  content->setAutoresizesSubviews(true);

  auto separator = ui::ImageView::create(ui::Image::imageWithColor(ui::Color::rgb255(234, 234, 234), {1, 1}));
  separator->setFrame(ui::RectMake(0, height - 1, width, 1));
  // Frames here are built from the cell's initial bounds, and the masks adapt them to the real
  // row. The flexible top margin holds this line at the bottom edge as the row grows.
  separator->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
  content->addSubview(separator);

  viewLeft_ = ui::View::create(ui::RectMake(0, 0, kNoticeLeftWidth, height));
  viewLeft_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  // The column stretches with the row, but its children keep the frames set here or in initData.
  viewLeft_->setAutoresizesSubviews(false);
  content->addSubview(viewLeft_);
  btnAvatar_ = ui::View::make<SVFDButton>(ui::RectMake(13, 13, 40, 40));
  btnAvatar_->setClipsToBounds(true);
  viewLeft_->addSubview(btnAvatar_);

  viewRight_ = ui::View::create(ui::RectMake(width - kNoticeRightWidth, 10, 60, height));
  // A flexible left margin keeps the column at the right edge when the row gets wider.
  viewRight_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
  viewRight_->setAutoresizesSubviews(false);
  content->addSubview(viewRight_);
  labParentMsg_ = SVFZLabel::create(ui::RectMake(0, 0, 65, 55), kNoticePreviewStyle);
  labParentMsg_->setBackgroundColor(ui::Color::clear());
  // The preview keeps its fixed 65 by 55 frame whatever the length of the post's text.
  labParentMsg_->setAutoAdjustSize(false);
  labParentMsg_->setHidden(true);
  viewRight_->addSubview(labParentMsg_);
  pictureView_ = ui::ImageView::create(nullptr);
  pictureView_->setFrame(ui::RectMake(0, 0, 60, 60));
  pictureView_->setClipsToBounds(true);
  pictureView_->setHidden(true);
  viewRight_->addSubview(pictureView_);

  viewMiddle_ = ui::View::create(ui::RectMake(kNoticeLeftWidth, 0, width - kNoticeLeftWidth - 60, height));
  viewMiddle_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight | ui::ViewAutoresizingFlexibleWidth);
  viewMiddle_->setAutoresizesSubviews(false);
  content->addSubview(viewMiddle_);
  btnUser_ = ui::Button::create(ui::RectMake(0, 13, 80, 14));
  btnUser_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  btnUser_->setTitleColor(ui::Color::rgb255(94, 114, 153), ui::ControlStateNormal);
  btnUser_->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(223, 223, 226), {1, 1}),
                               ui::ControlStateHighlighted);
  btnUser_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  viewMiddle_->addSubview(btnUser_);
  labContent_ = SVFZLabel::create(ui::RectMake(0, 29, viewMiddle_->frame().width() - 10, 250), kNoticeTextStyle);
  // Touches on the text pass to the views beneath it, so the comment does not take a tap meant for
  // the row.
  labContent_->setUserInteractionEnabled(false);
  labContent_->setAutoAdjustSize(true);
  viewMiddle_->addSubview(labContent_);
  imgPrise_ = ui::ImageView::create(ui::Image::named("SVFZpingx"));
  imgPrise_->setFrame(ui::RectMake(0, 33, 16, 14));
  imgPrise_->setHidden(true);
  viewMiddle_->addSubview(imgPrise_);
  // A provisional place; initData sets the y for each notice from the height of its text.
  labTime_ = ui::Label::create(ui::RectMake(0, 33 + labContent_->frame().height(), 100, 20));
  labTime_->setFont(ui::Font::systemFont(11));
  labTime_->setTextColor(ui::Color::rgb255(115, 115, 115));
  viewMiddle_->addSubview(labTime_);
}

// The separator sits directly in the content view, outside the three columns, so the "more" row
// keeps its line.
void SVFZNewMsgNotifyTableViewCell::hiddenContentView() {
  viewLeft_->setHidden(true);
  viewMiddle_->setHidden(true);
  viewRight_->setHidden(true);
}

void SVFZNewMsgNotifyTableViewCell::doNotHiddenContentView() {
  viewLeft_->setHidden(false);
  viewMiddle_->setHidden(false);
  viewRight_->setHidden(false);
}

// Voice players are the only views showPreview adds; the label and the picture are permanent and
// get reset there. Without this step a reused row would keep the last notice's player over the new
// preview.
void SVFZNewMsgNotifyTableViewCell::resetView() {
  for (const auto& view : viewRight_->subviews()) {
    if (std::dynamic_pointer_cast<SVFDPlayAudioView>(view)) view->removeFromSuperview();
  }
}

void SVFZNewMsgNotifyTableViewCell::initData(const std::shared_ptr<SVFZContentModel>& notice) {
  resetView();
  if (!notice) {
    hiddenContentView();
    textLabel()->setFont(ui::Font::systemFont(14));
    textLabel()->setTextAlignment(ui::TextAlignment::Center);
    textLabel()->setText(kMoreText);
    return;
  }
  doNotHiddenContentView();
  // The built-in label may still hold the "more" text from an earlier use of this row.
  textLabel()->setText("");

  // Set before loading, so a reused row does not keep another user's avatar while the new one
  // arrives or when the notice has none.
  btnAvatar_->setImage(ui::Image::named("svfz_icon_header"), ui::ControlStateNormal);
  const std::string avatar = notice->avatar.value_or("");
  if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, btnAvatar_);

  const std::string account = notice->account.value_or("");
  btnUser_->setTitle(account, ui::ControlStateNormal);
  ui::Rect nameFrame = btnUser_->frame();
  // The button is fitted to the name, so its highlight and touch area end where the text does.
  // Rounding up avoids cutting the last letter: 52.3 becomes 53. Long names stop at kNameMaxWidth.
  nameFrame.size.width = std::min(kNameMaxWidth, std::ceil(ui::TextMetrics::widthOfText(account, ui::Font::boldSystemFont(14))));
  btnUser_->setFrame(nameFrame);

  const std::string content = notice->content.value_or("");
  const bool comment = isComment(*notice);
  auto layout = cellParm_ ? cellParm_->nCommentLabParm : nullptr;
  ui::Rect textFrame = labContent_->frame();
  // The height comes from the measuring pass, so the text and the row height agree. Setting 0 when
  // there is no layout removes the height left by an earlier comment.
  textFrame.size.height = !content.empty() && layout ? layout->height : 0;
  labContent_->setFrame(textFrame);
  if (layout) labContent_->setParm(layout);
  labContent_->setText(comment ? content : std::string());
  labContent_->setHidden(!comment);

  double timeTop = kNoticeAvatarBottom;
  // A text at least 30 high pushes the time down to its own bottom edge: with a height of 45 the
  // time starts at 29 + 45 = 74. Shorter texts and other notices leave it at 53.
  if (comment && labContent_->frame().height() >= 30) timeTop = labContent_->frame().maxY();
  ui::Rect timeFrame = labTime_->frame();
  timeFrame.origin.y = timeTop;
  labTime_->setFrame(timeFrame);
  // Notices that are neither praise nor comment show neither the icon nor the text, just name,
  // time and preview.
  imgPrise_->setHidden(notice->type.value_or(0) != SVFZMsgModel::kPraise);
  // Server times are milliseconds, as everywhere in the friend zone.
  labTime_->setText(SVFDUtil::getDate(notice->time.value_or(0)));

  // The post returned by noticePost lives only until this call ends, so showPreview must not keep
  // a reference to it.
  showPreview(*notice, *noticePost(*notice));
}

// Starts from the text label shown and the picture hidden; the picture and voice branches then
// swap that. A resource without items is treated as plain text whatever its kind, so a link with
// an empty list shows the post's content and not its title.
void SVFZNewMsgNotifyTableViewCell::showPreview(const SVFZContentModel& notice, const SVFZContentModel& post) {
  const auto& resource = post.resource;
  const int kind = resource ? resource->type : 0;
  const bool hasItems = resource && resource->urlList && resource->urlList->count() > 0;
  pictureView_->setHidden(true);
  // Drops the previous notice's picture, which would otherwise show until the new one has loaded.
  pictureView_->setImage(nullptr);
  labParentMsg_->setHidden(false);
  if (!hasItems) {
    labParentMsg_->setText(post.content.value_or(""));
    return;
  }
  if (kind == SVFZResModel::kLink) {
    labParentMsg_->setText(resource->titile.value_or(""));
  } else if (kind == SVFZResModel::kPictures) {
    labParentMsg_->setHidden(true);
    pictureView_->setHidden(false);
    auto first = resource->urlList->objectAtIndexAs<SVFZResourceModel>(0);
    // The full address is used only when the thumbnail is absent; a thumbnail that is present but
    // empty stays empty, and then nothing is loaded.
    const std::string address = first ? first->thumbnail().value_or(first->url.value_or("")) : std::string();
    if (!address.empty()) SVFZIconLoader::getInstance()->loadIconUrl(address, pictureView_);
  } else if (kind == SVFZResModel::kVoice) {
    labParentMsg_->setHidden(true);
    auto player = SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(&notice, SVFDPlayAudioView::kNoticeType);
    // A missing or zero play time is not passed on to the player.
    if (resource->playTime && *resource->playTime != 0) player->setDuration(static_cast<int>(*resource->playTime));
    ui::Rect frame = player->frame();
    frame.origin = {0, 0};
    frame.size.width = SVFDPlayAudioView::kNoticeWidth;
    player->setFrame(frame);
    auto first = resource->urlList->objectAtIndexAs<SVFZResourceModel>(0);
    if (first && first->url) player->setUrl(*first->url);
    player->setUserInteractionEnabled(true);
    // Added anew on each fill; resetView takes it out before the row shows its next notice.
    viewRight_->addSubview(player);
  } else {
    // Kinds not handled above fall back to the post's text.
    labParentMsg_->setText(post.content.value_or(""));
  }
}
