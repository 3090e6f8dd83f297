/*
 * Stacks the praise and comment block and the resend bar under a post's function row, and measures
 * rows tall enough for them. A measuring cell runs sizeOfDic; the shown cell is given that result
 * as its parm and must have it before setTalkModel, which feeds the block from it and sizes the
 * bottom view. Touches in the block come back to this cell as the block's delegate and go on to
 * the cell's own delegate. Comment text takes a detour through the shared input bar, which
 * showReply points at this cell and which answers through sendComment.
 */
#include "friendzone/screens/cell/SVFZTableViewCell.h"

#include "platform/ui/views/Label.h"

namespace {

constexpr double kReplyTop = 25;
// Start of the total in setTalkModel: the 25 points above the block and 6 more. A 40-point block
// on a failed post gives 31 + 40 + 30 = 101.
constexpr double kReplyBottomGap = 31;
constexpr double kRowGap = 5;

// The resend bar: its text on a light red strip.
std::shared_ptr<ui::Control> makeFailedSendView(double width) {
  auto bar = ui::View::make<ui::Control>(ui::RectMake(0, kReplyTop, width, SVFZTableViewCell::kResendHeight));
  bar->setBackgroundColor(ui::Color::rgb255(253, 236, 236));
  auto label = ui::Label::create(ui::RectMake(10, 5, width - 20, 20));
  label->setText(SVFZTableViewCell::kResendText);
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::rgb255(206, 61, 61));
  label->setBackgroundColor(ui::Color::clear());
  bar->addSubview(label);
  return bar;
}

}  // namespace

void SVFZTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  SVFZTableViewWithFuncCell::initWithStyle(style, reuseIdentifier);
  // The handler is stored in a subview of this cell, so it holds the cell weakly; a strong pointer
  // would form a cycle and keep the cell alive. sharedAs also means the cell must already be owned
  // by a shared pointer here.
  std::weak_ptr<SVFZTableViewCell> weak = sharedAs<SVFZTableViewCell>();
  replyView_ = ui::View::make<SVFZReplyView>(ui::RectMake(0, 0, SVFZReplyView::kCellWidth, 0));
  replyView_->setCommentBar(std::static_pointer_cast<ReplyCommentBar>(sharedAs<SVFZTableViewCell>()));
  bottomView()->addSubview(replyView_);
  failedSendView_ = makeFailedSendView(rightView()->bounds().width() - 12);
  // Shown and hidden through alpha: setTalkModel sets 1 or 0 for each post, so a reused cell does
  // not keep the last post's bar.
  failedSendView_->setAlpha(0);
  failedSendView_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->onResend();
  }, ui::ControlEventTouchUpInside);
  bottomView()->addSubview(failedSendView_);
}

std::shared_ptr<SVFZTableViewBaseCellParm> SVFZTableViewCell::sizeOfDic(const std::shared_ptr<SVFZContentModel>& post) {
  auto base = SVFZTableViewWithFuncCell::sizeOfDic(post);
  auto parm = std::make_shared<SVFZTableViewCellParm>();
  // The base result is of the smaller parm type, so its fields are copied over one by one; a field
  // added to the base parm must be copied here too.
  parm->talkLabelParm = base->talkLabelParm;
  if (!post) {
    parm->size = base->size;
    return parm;
  }
  // sizeOfModel comes first because the parm read on the next line is the layout it has just made.
  const double b = replyView_->sizeOfModel(post).height;
  parm->replayParm = replyView_->parm();
  // The base height already includes the 25-point function row. With a base of 120 and a block of
  // 40 the row is 120 + 40 + 5 = 165, or 195 when sending failed.
  parm->size = {bounds().width(), base->size.height + b + kRowGap +
                                      (post->State == SVFZContentModel::kStateFailed ? kResendHeight : 0)};
  return parm;
}

void SVFZTableViewCell::setTalkModel(const std::shared_ptr<SVFZContentModel>& post) {
  SVFZTableViewWithFuncCell::setTalkModel(post);
  if (!post) return;
  // A missing parm, or one of the base type, makes the cast null, and the block is then given a
  // null layout.
  auto full = std::dynamic_pointer_cast<SVFZTableViewCellParm>(cellParm());
  replyView_->setParm(full ? full->replayParm : nullptr);
  replyView_->setDelegate(std::static_pointer_cast<SVFZReplyViewDelegate>(sharedAs<SVFZTableViewCell>()));
  replyView_->setModel(post);
  double bottom = kReplyBottomGap;
  if (!post->commentIDs.empty() || !post->praiseIDs.empty()) {
    // The height is read only after setModel, so that it belongs to this post; just the y position
    // is changed.
    ui::Rect frame = replyView_->frame();
    frame.origin.y = kReplyTop;
    replyView_->setFrame(frame);
    replyView_->setHidden(false);
    bottom += frame.height();
  } else {
    replyView_->setHidden(true);
  }
  const bool failed = post->State == SVFZContentModel::kStateFailed;
  failedSendView_->setAlpha(failed ? 1 : 0);
  if (failed) bottom += kResendHeight;
  // The base setTalkModel has already placed the bottom view for the function row alone; this call
  // replaces that with the full total.
  placeBottomView(bottom);
}

void SVFZTableViewCell::setIsScroll(bool scrolling) {
  SVFZTableViewWithFuncCell::setIsScroll(scrolling);
  replyView_->setUserInteractionEnabled(!scrolling);
}

void SVFZTableViewCell::onResend() {
  if (auto delegate = this->delegate(); delegate && talkModel()) delegate->resend(talkModel(), *this);
}

// The item is a comment from the block, while delBtnClick sends the post itself through the same
// delegate method, so the delegate has to tell them apart by the model.
void SVFZTableViewCell::del(const std::shared_ptr<SVFZContentModel>& item) {
  if (auto delegate = this->delegate(); delegate && item) delegate->del(item, *this);
}

void SVFZTableViewCell::onTouchUserName(long long userId) {
  if (auto delegate = this->delegate()) delegate->onAvatarTouch(userId);
}

void SVFZTableViewCell::onTouchLink(const std::string& link) {
  if (auto delegate = this->delegate()) delegate->onTouchLink(link);
}

void SVFZTableViewCell::showReply(const std::weak_ptr<SVFZReplyViewDelegate>&,
                                  const std::shared_ptr<SVFZContentModel>& post,
                                  const std::shared_ptr<SVFZContentModel>& comment, const std::string& leftText) {
  // The bar is one shared instance, so its delegate, both models and the left text are all
  // replaced before it is shown; anything left out would remain from the previous use.
  auto bar = SVFZCommentInputView::shareInstance();
  bar->setDelegate(std::static_pointer_cast<SVFZCommentInputViewDelegate>(sharedAs<SVFZTableViewCell>()));
  bar->setUserInfo(post);
  bar->setSecondUserInfo(comment);
  bar->setLeftString(leftText);
  bar->show();
}

void SVFZTableViewCell::sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                                    const std::shared_ptr<rt::Object>& secondUserInfo) {
  // The cell's delegate type does not include the comment interface, hence the cast across. It
  // yields null when the delegate is gone or does not adopt the interface, and the text then goes
  // no further.
  auto relay = std::dynamic_pointer_cast<SVFZCommentInputViewDelegate>(delegate());
  if (relay) relay->sendComment(text, userInfo, secondUserInfo);
}
