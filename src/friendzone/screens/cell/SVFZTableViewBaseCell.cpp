/*
 * Builds the fixed views of a post cell once, then measures and fills them in two separate steps.
 * sizeOfDic computes the row height and text layout without touching any view; setTalkModel places
 * the views from the stored parm, so setCellParm has to come first. Both follow the same rules for
 * long text and attachments, and a change to one needs the matching change in the other. User
 * actions leave through the delegate, except copying, which the cell handles with its copy menu.
 */
#include "friendzone/screens/cell/SVFZTableViewBaseCell.h"

#include <algorithm>
#include <cmath>

#include "common/helpers/SVFDUtil.h"
#include "common/photo/SVFZIconLoader.h"
#include "foundation/helpers/NSStringExtension.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// The top offset and height add up to 33, the literal sizeOfDic starts from and the y of the
// middle view; change them together.
constexpr double kCellLeftWidth = 60;
constexpr double kCellTopY = 15;
constexpr double kCellTopHeight = 18;
constexpr double kCellTextWidth = 240;
constexpr double kCellTextHeight = 250;
constexpr double kCellAttachmentGap = 5;
constexpr double kCellBottomGap = 6;

// Shared by measuring and filling, so both work on the same string; a missing content counts as
// empty.
std::string cellText(const SVFZContentModel& post) { return post.content.value_or(""); }

}  // namespace

SVFZTableViewBaseCell::~SVFZTableViewBaseCell() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVFZTableViewBaseCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = bounds().width();
  const double height = bounds().height();
  auto content = contentView();
  auto self = sharedAs<SVFZTableViewBaseCell>();

  line_ = ui::ImageView::create(SVFDUtil::getImageByColor2px(ui::Color::rgb255(234, 234, 234)));
  line_->setFrame(ui::RectMake(0, height - 1, width, 1));
  // Keeps the separator at the bottom edge and at full width when the row gets its real height.
  line_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
  content->addSubview(line_);

  leftView_ = ui::View::create(ui::RectMake(0, 0, kCellLeftWidth, height));
  leftView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  // The containers follow the row's height, but their subviews are framed by hand and must not be
  // stretched along with them.
  leftView_->setAutoresizesSubviews(false);
  content->addSubview(leftView_);
  rightView_ = ui::View::create(ui::RectMake(kCellLeftWidth, 0, width - kCellLeftWidth, height));
  rightView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  rightView_->setAutoresizesSubviews(false);
  content->addSubview(rightView_);
  const double rightWidth = rightView_->bounds().width();
  topView_ = ui::View::create(ui::RectMake(0, kCellTopY, rightWidth, kCellTopHeight));
  rightView_->addSubview(topView_);
  middleView_ = ui::View::create(ui::RectMake(0, kCellTopY + kCellTopHeight, rightWidth, 0));
  middleView_->setAutoresizesSubviews(false);
  rightView_->addSubview(middleView_);
  bottomView_ = ui::View::create(ui::RectMake(0, 0, rightWidth, 1));
  bottomView_->setAutoresizesSubviews(false);
  rightView_->addSubview(bottomView_);

  // Shared by the handlers below. The cell owns the controls that keep them, so a strong pointer
  // would stop it from ever being freed.
  std::weak_ptr<SVFZTableViewBaseCell> weak = self;
  auto onAvatar = [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->onAvatrarBtnTouch();
  };
  AvatarBtn_ = ui::View::make<SVFDButton>(ui::RectMake(13, 13, 40, 40));
  AvatarBtn_->setImage(ui::Image::named("svfz_icon_header"), ui::ControlStateNormal);
  AvatarBtn_->setClipsToBounds(true);
  AvatarBtn_->addTarget(this, onAvatar, ui::ControlEventTouchUpInside);
  leftView_->addSubview(AvatarBtn_);

  usrLabel_ = ui::View::make<SVFDButton>(ui::RectMake(0, 1, 80, 14));
  usrLabel_->setBackgroundColor(ui::Color::clear());
  usrLabel_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  usrLabel_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  usrLabel_->setTitleColor(ui::Color::rgb255(94, 114, 153), ui::ControlStateNormal);
  usrLabel_->setBackgroundImage(SVFDUtil::getImageByColor(ui::Color::rgb255(223, 223, 226)),
                                ui::ControlStateHighlighted);
  usrLabel_->addTarget(this, onAvatar, ui::ControlEventTouchUpInside);
  topView_->addSubview(usrLabel_);

  subTitleLabel_ = ui::Label::create(ui::RectMake(0, 0, 100, 14));
  subTitleLabel_->setText(kSubTitle);
  subTitleLabel_->setFont(ui::Font::systemFont(14));
  subTitleLabel_->setTextColor(ui::Color::rgb255(140, 141, 143));
  subTitleLabel_->setBackgroundColor(ui::Color::clear());
  subTitleLabel_->setHidden(true);
  topView_->addSubview(subTitleLabel_);

  talkLabel_ = SVFZLabel::create(ui::RectMake(0, 0, kCellTextWidth, kCellTextHeight), kTextStyle);
  copyMenu_.setLabels({talkLabel_});
  talkLabel_->setDelegate(std::static_pointer_cast<SVFZLabelDelegate>(self));
  // The cell sets the label's frame itself, which is how a long text can be cut to the collapsed
  // height.
  talkLabel_->setAutoAdjustSize(false);
  talkLabel_->setBackgroundColor(ui::Color::clear());
  middleView_->addSubview(talkLabel_);

  expandButton_ = ui::View::make<ui::Button>(ui::RectMake(0, 0, 40, kExpandButtonHeight));
  expandButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  expandButton_->setTitle(NSStringExtension::_tr(kExpandTitle), ui::ControlStateNormal);
  expandButton_->setTitleColor(ui::Color::rgb255(101, 118, 156), ui::ControlStateNormal);
  expandButton_->titleLabel()->setFont(ui::Font::systemFont(12));
  expandButton_->setHidden(true);
  expandButton_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->expand();
  }, ui::ControlEventTouchUpInside);
  middleView_->addSubview(expandButton_);

  resourceView_ = ui::View::make<SVFZResourceView>(ui::RectMake(0, 0, middleView_->bounds().width(), 0));
  resourceView_->setDelegate(std::static_pointer_cast<SVFZResourceViewDelegate>(self));
  middleView_->addSubview(resourceView_);

  // No sender is named, so the hiding of any edit menu reaches this cell, which then ends the
  // highlight of its own label. The destructor removes the observer.
  rt::NotificationCenter::defaultCenter().addObserver(this, ui::UIMenuControllerDidHideMenuNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto cell = weak.lock()) cell->onMenuHidden();
                                                      });
}

// Measures with this cell's own label bounds, style and middle width, so the measuring cell has to
// be laid out like the shown ones. A null post gives an empty parm. Example: a text of 200 with a
// link counts 155 collapsed, and 33 + 155 + (50 + 5) + 6 = 249; expanded it counts 215, which
// gives 309.
std::shared_ptr<SVFZTableViewBaseCellParm> SVFZTableViewBaseCell::sizeOfDic(
    const std::shared_ptr<SVFZContentModel>& post) {
  auto result = std::make_shared<SVFZTableViewBaseCellParm>();
  if (!post) return result;
  const std::string text = cellText(*post);
  auto parm = SVFZLabel::parmForLabel(SVFZLabelText::create(text), talkLabel_->bounds(), talkLabel_->style(), nullptr);
  double t = !text.empty() && parm ? parm->height : 0;
  // A text of exactly 140 is still short and gets no button.
  if (parm && parm->height > kCollapsedTextHeight) {
    t = post->expand ? t + kExpandButtonHeight : kCollapsedTextHeight + kExpandButtonHeight;
  }
  const double r = SVFZResourceView::getHeightForModel(post->resource, middleView_->bounds().width());
  result->size = {bounds().width(), 33 + t + (r != 0 ? r + kCellAttachmentGap : 0) + kCellBottomGap};
  result->talkLabelParm = parm;
  return result;
}

// A null post is stored, which turns the avatar and expand actions off, but the views keep what
// they showed.
void SVFZTableViewBaseCell::setTalkModel(const std::shared_ptr<SVFZContentModel>& post) {
  talkModel_ = post;
  if (!post) return;
  // Replaces the former post's avatar at once, so a reused cell does not show it while the new one
  // loads.
  AvatarBtn_->setImage(ui::Image::named("svfz_icon_header"), ui::ControlStateNormal);
  const std::string avatar = post->avatar.value_or("");
  if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, AvatarBtn_);

  const std::string account = post->account.value_or("");
  usrLabel_->setTitle(account, ui::ControlStateNormal);
  ui::Rect nameFrame = usrLabel_->frame();
  // Rounded up so that a fraction of a point does not cut the name: 62.3 becomes 63 and puts the
  // subtitle at 68, while 130 is held to 100.
  nameFrame.size.width =
      std::min(kNameMaxWidth, std::ceil(ui::TextMetrics::widthOfText(account, ui::Font::boldSystemFont(14))));
  usrLabel_->setFrame(nameFrame);
  ui::Rect subFrame = subTitleLabel_->frame();
  subFrame.origin.x = nameFrame.maxX() + 5;
  subTitleLabel_->setFrame(subFrame);
  subTitleLabel_->setHidden(!(post->resource && post->resource->type == SVFZResModel::kLink));

  // Without a parm the label gets height 0 and the expand button stays hidden, even for a post
  // with text.
  auto parm = cellParm_ ? cellParm_->talkLabelParm : nullptr;
  const std::string text = cellText(*post);
  double labelHeight = !text.empty() && parm ? parm->height : 0;
  const bool longText = parm && parm->height > kCollapsedTextHeight;
  if (longText) {
    expandButton_->setTitle(post->expand ? kCollapseTitle : NSStringExtension::_tr(kExpandTitle),
                            ui::ControlStateNormal);
    if (!post->expand) labelHeight = kCollapsedTextHeight;
  }
  expandButton_->setHidden(!longText);
  talkLabel_->setFrame(ui::RectMake(0, 0, kCellTextWidth, labelHeight));
  // The parm describes the whole text, so clipping is what hides the part below 140 when
  // collapsed.
  talkLabel_->setClipsToBounds(true);
  if (parm) talkLabel_->setParm(parm);
  talkLabel_->setText(text);
  expandButton_->setFrame(ui::RectMake(0, labelHeight, 40, kExpandButtonHeight));

  resourceView_->setModel(post->resource);
  ui::Rect attachment = resourceView_->frame();
  // For a collapsed long text the button spans 140 to 155 and the attachment starts at 160; a link
  // then ends the middle view at 210. A short text has its attachment start right at the label's
  // bottom.
  attachment.origin.y = longText ? expandButton_->frame().maxY() + kCellAttachmentGap : labelHeight;
  resourceView_->setFrame(attachment);
  ui::Rect middle = middleView_->frame();
  middle.size.height = attachment.maxY();
  middleView_->setFrame(middle);
  // Comes last, because the bottom view's position is read from the middle view's new frame. Its
  // present height is kept.
  placeBottomView(bottomView_->frame().height());
}

void SVFZTableViewBaseCell::placeBottomView(double height) {
  ui::Rect bottom = bottomView_->frame();
  bottom.origin.y = middleView_->frame().maxY();
  bottom.size.height = height;
  bottomView_->setFrame(bottom);
}

// A post without a userID is reported as 0.
void SVFZTableViewBaseCell::onAvatrarBtnTouch() {
  // Sent unchecked, as every delegate takes it.
  if (auto delegate = this->delegate(); delegate && talkModel_) delegate->onAvatarTouch(talkModel_->userID.value_or(0));
}

// The flag lives in the post, so it outlasts this cell's reuse. Nothing is laid out here: the new
// height shows only once the row is measured again and the cell gets the new parm and post.
void SVFZTableViewBaseCell::expand() {
  if (!talkModel_) return;
  talkModel_->expand = !talkModel_->expand;
  if (auto delegate = this->delegate()) delegate->expandClick(talkModel_, *this);
}

void SVFZTableViewBaseCell::didTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                                   const std::vector<ui::Rect>& rects) {
  if (auto delegate = this->delegate()) delegate->didTap(runs, groupId, rects);
}

// The menu points at the whole label, not at the pressed run. The label's frame is in the middle
// view's coordinates, so that view has to be the one passed along.
void SVFZTableViewBaseCell::didLongTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int,
                                       const std::vector<ui::Rect>& rects) {
  copyMenu_.show(*this, label, runs, rects, talkLabel_->frame(), middleView_);
}

void SVFZTableViewBaseCell::onResourceItemTouch(const std::shared_ptr<SVFZResModel>& model) {
  if (auto delegate = this->delegate()) delegate->onShareLinkTouch(model);
}

// A touch on the cell closes any open edit menu before the normal touch handling goes on.
void SVFZTableViewBaseCell::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  if (auto delegate = this->delegate()) delegate->hideOthersFuncViewWithCell(nullptr);
  ui::MenuController::sharedMenuController().setMenuVisible(false, true);
  ui::TableViewCell::touchesBegan(touches, event);
}

// Refusing all other actions keeps them out of the edit menu while this cell is first responder.
bool SVFZTableViewBaseCell::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const {
  return LabelCopyMenu::offers(action);
}

void SVFZTableViewBaseCell::performAction(const std::string& action, const std::shared_ptr<rt::Object>&) {
  if (action == kCopyAction) cpy();
}

void SVFZTableViewBaseCell::cpy() {
  copyMenu_.copy(*this);
}

void SVFZTableViewBaseCell::onMenuHidden() { copyMenu_.hidden(); }
