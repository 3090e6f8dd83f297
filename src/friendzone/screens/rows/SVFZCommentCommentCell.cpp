/*
 * Builds and runs one comment row. parmForModel turns a comment into styled text runs and measures
 * them, and setModel puts that layout, the name, the time and the avatar into the views
 * initWithStyle made. A layout handed in through setParm serves one setModel call; the next call
 * measures again unless a new one is given first. Touches on the text come back with a run group
 * and the user info attached while the runs were built, and these decide which delegate call
 * follows. A long press stores what its menu acts on, and cpy or del then consumes it.
 */
#include "friendzone/screens/rows/SVFZCommentCommentCell.h"

#include <algorithm>
#include <cmath>

#include "common/coretext/SVFZCoreTextParse.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/helpers/SVFDUtil.h"
#include "common/photo/SVFZIconLoader.h"
#include "foundation/helpers/UIImageCSExtension.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "friendzone/screens/rows/CommentCellParse.h"
#include "friendzone/screens/rows/CommentRunInfo.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

const ui::Color kCommentShadow = ui::Color::rgb255(244, 244, 245);

// Builds a run of the reply lead. These runs are in font 15, while coreArrayOfModelContent sets
// the parsed text to font 14.
std::shared_ptr<SVFZCoreTextText> commentLeadRun(std::string text, const ui::Color& color) {
  auto run = SVFZCoreTextText::create(-1, std::move(text));
  run->setFont(ui::Font::systemFont(15));
  run->setFontColor(color);
  run->setShadowColor(kCommentShadow);
  run->setShadowOffset({-1, -1});
  return run;
}

std::shared_ptr<SVFZContentModel> commentChild(const SVFZContentModel& post, const std::string& id) {
  return post.dicModels.find(id);
}

}  // namespace

// Dropping the observers here matters because the menu observer in didLongTap captures a plain
// this.
SVFZCommentCommentCell::~SVFZCommentCommentCell() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// The views are built here and not in a constructor because sharedAs needs the cell to be held by
// a shared pointer already.
void SVFZCommentCommentCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  auto content = contentView();
  auto self = sharedAs<SVFZCommentCommentCell>();
  // The button handlers hold the cell weakly: the cell owns the buttons, so a strong capture would
  // keep it alive in a cycle.
  std::weak_ptr<SVFZCommentCommentCell> weak = self;

  leftImageView_ = ui::ImageView::create(ui::Image::named("SVFZliuyan_push.png"));
  leftImageView_->setFrame({18, 15, 16, 14});
  leftImageView_->setBackgroundColor(ui::Color::clear());
  leftImageView_->layer().setCornerRadius(3);
  leftImageView_->setClipsToBounds(true);
  leftImageView_->setHidden(true);
  content->addSubview(leftImageView_);

  headBtn_ = ui::Button::create({42, 6, 36, 36});
  headImageView_ = ui::ImageView::create(UIImageCSExtension::imageWithNamePNG("svfz_icon_header@2x"));
  headImageView_->setFrame({0, 0, 36, 36});
  headImageView_->setBackgroundColor(ui::Color::clear());
  // The picture covers the whole button, so it must let touches through for the button to receive
  // them.
  headImageView_->setUserInteractionEnabled(false);
  headBtn_->addSubview(headImageView_);
  headBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->headViewTap();
  }, ui::ControlEventTouchUpInside);
  content->addSubview(headBtn_);

  userNameLabel_ = ui::View::make<SVFDButton>(ui::Rect{85, 7, kNameMaxWidth, 15});
  userNameLabel_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  userNameLabel_->titleLabel()->setFont(ui::Font::systemFont(14));
  userNameLabel_->setTitleColor(ui::Color::rgb255(94, 114, 153), ui::ControlStateNormal);
  userNameLabel_->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(150, 150, 150), {1, 1}),
                                     ui::ControlStateHighlighted);
  userNameLabel_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->headViewTap();
  }, ui::ControlEventTouchUpInside);
  content->addSubview(userNameLabel_);

  contentLabel_ = SVFZLabel::create({85, 23, kTextWidth, 12}, 5);
  contentLabel_->setAutoAdjustSize(true);
  contentLabel_->setDelegate(std::static_pointer_cast<SVFZLabelDelegate>(self));
  content->addSubview(contentLabel_);

  timeLabel_ = ui::Label::create({210, 8, 90, 12});
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  timeLabel_->setBackgroundColor(ui::Color::clear());
  timeLabel_->setFont(ui::Font::systemFont(11));
  timeLabel_->setTextColor(ui::Color::rgb255(115, 115, 115));
  content->addSubview(timeLabel_);

  line_ = ui::ImageView::create(SVFDUtil::getImageByColor2px(ui::Color::rgb255(229, 229, 229)));
  line_->setAutoresizingMask(ui::ViewAutoresizingNone);
  content->addSubview(line_);

  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  shouldReCalparm_ = true;
}

// Puts the runs together in reading order. A reply starts with three lead runs and then the parsed
// text; other comments have the text alone. A null comment gives an empty array.
SVFZCoreTextBase::RunArray SVFZCommentCommentCell::coreArrayOfModelContent(
    const std::shared_ptr<SVFZContentModel>& model, const std::shared_ptr<SVFZContentModel>& parent) {
  SVFZCoreTextBase::RunArray runs;
  if (!model) return runs;
  if (model->replyMessageID && !model->replyMessageID->empty()) {
    runs.push_back(commentLeadRun("回复", ui::Color::black()));
    // The answered comment is looked up among the post's children. Without a post, or when the id
    // is not found, the name is drawn empty and its run carries no user info, so a tap on it does
    // nothing in didTap.
    auto answered = parent ? commentChild(*parent, *model->replyMessageID) : nullptr;
    auto name = commentLeadRun(answered ? answered->account.value_or("") : std::string(),
                               ui::Color::rgb255(94, 114, 153));
    name->setIsRespondTouch(true);
    name->setTouchGroupId(kGroupAnsweredName);
    name->setUserInfo(answered);
    runs.push_back(name);
    runs.push_back(commentLeadRun(":", ui::Color::rgb255(131, 131, 132)));
  }
  // One info object is shared by the text runs, so didTap can read it from the first run it is
  // given, wherever the text was touched.
  auto info = std::make_shared<CommentRunInfo>(model, parent);
  // When the parser returns nothing, the loop runs over an empty array and a reply keeps just its
  // lead.
  for (const auto& run : SVFZCoreTextParse::parseText(model->content, 0).value_or(SVFZCoreTextBase::RunArray{})) {
    run->setFont(ui::Font::systemFont(14));
    run->setIsRespondTouch(true);
    run->setTouchGroupId(kGroupText);
    run->setUserInfo(info);
    // Links, and runs that are not text, keep the look the parser gave them.
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run); text && !run->isLink()) {
      text->setFontColor(ui::Color::black());
      text->setShadowOffset({-1, -1});
    }
    runs.push_back(run);
  }
  return runs;
}

// Measures a comment without needing a cell, so row heights can be known before cells exist.
std::shared_ptr<SVFZCommentCommentCellParm> SVFZCommentCommentCell::parmForModel(
    const std::shared_ptr<SVFZContentModel>& model, const std::shared_ptr<SVFZContentModel>& parent) {
  auto labelParm = std::make_shared<SVFZLabelParm>();
  labelParm->coretextArray = coreArrayOfModelContent(model, parent);
  // The width must stay that of contentLabel_, or the lines would break differently from how they
  // were measured.
  labelParm->height = SVFZLabel::heightOfRect({0, 0, kTextWidth, 0}, 0, *CommentCellParse::shared(),
                                              labelParm->coretextArray);
  auto parm = std::make_shared<SVFZCommentCommentCellParm>();
  parm->parm = labelParm;
  // The text starts at y 23, so an extra of 31 leaves 8 points below it. A text 18 points high
  // gives a row of 49.
  parm->height = labelParm->height + kRowExtra;
  return parm;
}

// Marks the layout as fresh for the next setModel. It must belong to the comment passed there,
// which is not checked, and its inner parm must not be null.
void SVFZCommentCommentCell::setParm(std::shared_ptr<SVFZCommentCommentCellParm> parm) {
  parm_ = std::move(parm);
  shouldReCalparm_ = false;
}

void SVFZCommentCommentCell::setIsScroll(bool scrolling) {
  isScroll_ = scrolling;
  contentLabel_->setUserInteractionEnabled(!scrolling);
}

// Fills the row. Call setIsFirstCell and, where a layout is ready, setParm beforehand, because
// both are read here. A null comment gives empty name and text.
void SVFZCommentCommentCell::setModel(const std::shared_ptr<SVFZContentModel>& model,
                                      const std::shared_ptr<SVFZContentModel>& parent) {
  model_ = model;
  parent_ = parent;
  leftImageView_->setHidden(!isFirstCell_);

  const std::string account = model ? model->account.value_or("") : std::string();
  userNameLabel_->setTitle(account, ui::ControlStateNormal);
  ui::Rect nameFrame = userNameLabel_->frame();
  // The button shrinks to its name, so the space to its right does not react to taps. A name 42.3
  // points wide gets 43, and one of 130 is held to 100.
  nameFrame.size.width =
      std::min(kNameMaxWidth, std::ceil(ui::TextMetrics::widthOfText(account, ui::Font::systemFont(14))));
  userNameLabel_->setFrame(nameFrame);

  if (!parm_ || shouldReCalparm_) parm_ = parmForModel(model, parent);
  // Uses up the handed-in layout: when the cell is reused without a new setParm, the kept parm_ is
  // computed anew.
  shouldReCalparm_ = true;

  contentLabel_->setParm(parm_->parm);
  contentLabel_->setText(model ? model->content.value_or("") : std::string());
  ui::Rect textFrame = contentLabel_->frame();
  textFrame.size.height = parm_->parm->height;
  contentLabel_->setFrame(textFrame);

  // Server times are milliseconds throughout the friend zone.
  timeLabel_->setText(SVFDUtil::getDate(model ? model->time.value_or(0) : 0));
  // The placeholder goes in before loading starts, so a reused cell does not keep the former
  // user's picture while the new one is on its way or when there is none.
  headImageView_->setImage(UIImageCSExtension::imageWithNamePNG("svfz_icon_header@2x"));
  if (model && model->avatar && !model->avatar->empty()) {
    SVFZIconLoader::getInstance()->loadIconUrl(*model->avatar, headImageView_);
  }
  layoutLine();
}

// Lays a half-point line on the row's lower edge: a row of 49 puts it at 48.5. The measured height
// is preferred because the cell's own bounds may not have been set to it yet.
void SVFZCommentCommentCell::layoutLine() {
  const double height = parm_ ? parm_->height : bounds().height();
  line_->setFrame({0, height - 0.5, bounds().width(), 0.5});
}

// Shared by the avatar and the name. A comment without a user id reports 0.
void SVFZCommentCommentCell::headViewTap() {
  if (!model_) return;
  if (auto d = delegate()) d->didTapUserId(model_->userID.value_or(0));
}

void SVFZCommentCommentCell::didTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                                    const std::vector<ui::Rect>&) {
  // A tap made while the menu is open is dropped, so it does not also answer the comment or open a
  // page.
  if (ui::MenuController::sharedMenuController().isMenuVisible() || runs.empty() || !runs.front()) return;
  auto d = delegate();
  if (!d) return;
  if (groupId == kGroupText) {
    if (auto info = std::dynamic_pointer_cast<CommentRunInfo>(runs.front()->userInfo())) {
      d->didTapComment(info->model, info->parentModel);
    }
  } else if (groupId == kGroupAnsweredName) {
    if (auto answered = std::dynamic_pointer_cast<SVFZContentModel>(runs.front()->userInfo())) {
      d->didTapUserId(answered->userID.value_or(0));
    }
  }
}

// Prepares the menu for the comment's text; a press on the reply lead is ignored. The cell becomes
// first responder before the menu is shown, since the menu sends its actions to the first
// responder.
void SVFZCommentCommentCell::didLongTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                                        const std::vector<ui::Rect>& rects) {
  if (groupId != kGroupText || runs.empty() || !model_) return;
  becomeFirstResponder();
  menuCopyText_ = model_->content.value_or("");
  // Clears what an earlier menu left behind, so del finds a comment only when this menu offers
  // deletion.
  menuDeleteModel_.reset();
  std::vector<ui::MenuItem> items{{"复制", kCopyAction}};
  if (model_->userID && *model_->userID == SVFZParseController::currentUserId()) {
    items.push_back({"删除", kDeleteAction});
    menuDeleteModel_ = model_;
  }
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems(std::move(items));
  // The rects are in the label's coordinates and the menu wants the cell's. Without a rect the
  // menu points at the whole row.
  const ui::Rect target = rects.empty() ? bounds() : contentLabel_->convertRectToView(rects.front(), sharedAs<ui::View>());
  menu.setTargetRect(target, sharedAs<ui::View>());
  menu.setMenuVisible(true, true);
  // The flag keeps a second long press from adding a second observer while the first is still
  // registered.
  if (!observingMenu_) {
    observingMenu_ = true;
    rt::NotificationCenter::defaultCenter().addObserver(this, ui::UIMenuControllerDidHideMenuNotification, nullptr,
                                                        [this](const rt::Notification&) { cancelContentHightLight(); });
  }
}

// Ownership is not tested here: didLongTap decides whether deletion is offered, and del does
// nothing without a stored comment.
bool SVFZCommentCommentCell::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const {
  return action == kCopyAction || action == kDeleteAction;
}

void SVFZCommentCommentCell::performAction(const std::string& action, const std::shared_ptr<rt::Object>&) {
  if (action == kCopyAction) {
    cpy();
  } else if (action == kDeleteAction) {
    del();
  }
}

// Takes the stored text out, so a repeated call copies nothing, and an empty text leaves the
// pasteboard as it was.
void SVFZCommentCommentCell::cpy() {
  resignFirstResponder();
  const std::string text = std::exchange(menuCopyText_, std::string());
  if (!text.empty()) ui::Pasteboard::generalPasteboard().setString(text);
  contentLabel_->cancelHeightLight();
}

// The comment is taken from menuDeleteModel_ and not from model_, so the one deleted is the one
// that was pressed even if the cell has been refilled since.
void SVFZCommentCommentCell::del() {
  resignFirstResponder();
  auto deleted = std::exchange(menuDeleteModel_, nullptr);
  if (deleted)
    if (auto d = delegate()) d->delComment(deleted);
  contentLabel_->cancelHeightLight();
}

// Runs when the menu has hidden. It removes the highlight and the observer, and the next long
// press registers again.
void SVFZCommentCommentCell::cancelContentHightLight() {
  contentLabel_->cancelHeightLight();
  if (observingMenu_) {
    observingMenu_ = false;
    rt::NotificationCenter::defaultCenter().removeObserver(this, ui::UIMenuControllerDidHideMenuNotification);
  }
}
