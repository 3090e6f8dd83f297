/*
 * Adds the time, delete and "more" controls to a post cell's bottom view and runs the popup that
 * slides out beside "more". Whether the popup is out is not kept in a flag but read from its
 * hidden state and frame width, so the slides, their completion and funcViewShown must agree that
 * zero width means closed. Taps on the controls and in the popup end in the cell's delegate
 * together with the current post. The base class's step comes first in building, measuring and
 * filling the cell.
 */
#include "friendzone/screens/cell/SVFZTableViewWithFuncCell.h"

#include "common/helpers/SVFDUtil.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"

void SVFZTableViewWithFuncCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  SVFZTableViewBaseCell::initWithStyle(style, reuseIdentifier);
  std::weak_ptr<SVFZTableViewWithFuncCell> weak = sharedAs<SVFZTableViewWithFuncCell>();

  timeLabel_ = ui::Label::create(ui::RectMake(0, 5, 100, 20));
  timeLabel_->setFont(ui::Font::systemFont(11));
  timeLabel_->setTextColor(ui::Color::rgb255(115, 115, 115));
  timeLabel_->setBackgroundColor(ui::Color::clear());
  bottomView()->addSubview(timeLabel_);

  delBtn_ = ui::View::make<SVFDButton>(ui::RectMake(160, 5, 80, 20));
  delBtn_->setTitle(kDeleteTitle, ui::ControlStateNormal);
  delBtn_->setTitleColor(ui::Color::rgb255(94, 114, 153), ui::ControlStateNormal);
  delBtn_->titleLabel()->setFont(ui::Font::systemFont(11));
  // Held weakly because the button belongs to the cell; the "more" button below does the same.
  delBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->delBtnClick();
  }, ui::ControlEventTouchUpInside);
  bottomView()->addSubview(delBtn_);

  funBtn_ = ui::View::make<SVFDButton>(ui::RectMake(220, 5, 30, 20));
  funBtn_->setImage(ui::Image::named("SVFZfriendQuan_more_normal"), ui::ControlStateNormal);
  funBtn_->setImage(ui::Image::named("SVFZfriendQuan_more_push"), ui::ControlStateHighlighted);
  funBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->doPush();
  }, ui::ControlEventTouchUpInside);
  bottomView()->addSubview(funBtn_);
}

std::shared_ptr<SVFZTableViewBaseCellParm> SVFZTableViewWithFuncCell::sizeOfDic(
    const std::shared_ptr<SVFZContentModel>& post) {
  auto parm = SVFZTableViewBaseCell::sizeOfDic(post);
  // Must match the height given to placeBottomView in setTalkModel, or the measured row and the
  // drawn one drift apart.
  parm->size.height += kBottomRowHeight;
  return parm;
}

void SVFZTableViewWithFuncCell::setTalkModel(const std::shared_ptr<SVFZContentModel>& post) {
  SVFZTableViewBaseCell::setTalkModel(post);
  if (!post) return;
  // Server times are milliseconds since 1970.
  timeLabel_->setText(post->time ? SVFDUtil::getDate(*post->time) : std::string());
  timeLabel_->setFrame(ui::RectMake(0, 5, 210, 20));
  // A post without a userID counts as someone else's, so the button is hidden.
  delBtn_->setHidden(!(post->userID && *post->userID == SVFZParseController::currentUserId()));
  // A reused cell may still have its popup open, which would otherwise go on showing the previous
  // post. A closed popup needs nothing here, as doPush sets the model on opening.
  if (fcView_ && !fcView_->isHidden()) fcView_->setModel(post);
  placeBottomView(kBottomRowHeight);
}

namespace {

// The end of a closing slide: a popup opened again before it ended stays.
ui::View::CompletionBlock hideIfClosed(const std::shared_ptr<SVFZFuncView>& popup) {
  // The closure owns a reference to the popup, so the popup outlives the slide even if the cell
  // goes away first.
  return [popup](bool) {
    if (popup->frame().width() == 0) popup->setHidden(true);
  };
}

}  // namespace

ui::Rect SVFZTableViewWithFuncCell::popupOpenFrame() const {
  const ui::Rect more = funBtn_->frame();
  // With the button at (220, 5) and 30 × 20 in size, this gives x 220 - 155 = 65 and y 5 + 10 - 15
  // = 0, so the popup spans 65 to 215 and ends 5 points left of the button.
  return ui::RectMake(more.minX() - 155, more.minY() + more.height() / 2 - 15, 150, 35);
}

ui::Rect SVFZTableViewWithFuncCell::popupClosedFrame() const {
  const ui::Rect open = popupOpenFrame();
  // Zero width at the button's left edge, x 219 for a button at 220, so the popup grows leftwards
  // out of the button.
  return ui::RectMake(funBtn_->frame().minX() - 1, open.minY(), 0, 35);
}

// A popup sliding in (zero width, its hiding still to come) counts as closed.
bool SVFZTableViewWithFuncCell::funcViewShown() const {
  return fcView_ && !fcView_->isHidden() && fcView_->frame().width() > 0;
}

void SVFZTableViewWithFuncCell::doPush() {
  // The popup is 35 points tall in a 25-point row and can reach past the cell, so the cell is
  // raised above its neighbours.
  if (auto parent = superview()) parent->bringSubviewToFront(sharedAs<ui::View>());
  // The cell passes itself so that the delegate can spare it. Were its own popup closed here, the
  // width would already be zero and the test below would open it again instead of closing it.
  if (auto delegate = this->delegate()) delegate->hideOthersFuncViewWithCell(this);
  if (!fcView_) {
    fcView_ = ui::View::make<SVFZFuncView>(popupOpenFrame());
    fcView_->setDelegate(std::static_pointer_cast<SVFZFuncViewDelegate>(sharedAs<SVFZTableViewWithFuncCell>()));
    // Made at its open width, so only the hidden flag makes the first tap take the opening branch.
    fcView_->setHidden(true);
    bottomView()->addSubview(fcView_);
  }
  fcView_->setModel(talkModel());
  auto popup = fcView_;
  if (!funcViewShown()) {
    // The closed frame is set outside the animation and before showing, so the slide starts from
    // zero width.
    popup->setFrame(popupClosedFrame());
    popup->setHidden(false);
    const ui::Rect open = popupOpenFrame();
    ui::View::animateWithDuration(kPopupDuration, [popup, open] { popup->setFrame(open); });
  } else {
    const ui::Rect closed = popupClosedFrame();
    ui::View::animateWithDuration(kPopupDuration, [popup, closed] { popup->setFrame(closed); }, hideIfClosed(popup));
  }
}

void SVFZTableViewWithFuncCell::hiddenFuncView() {
  // Does nothing for a popup not yet made, hidden or already closing, so repeated calls start no
  // second slide.
  if (!funcViewShown()) return;
  auto popup = fcView_;
  const ui::Rect frame = popup->frame();
  // Closes towards the popup's own right edge, taken from its current frame: 65 + 150 - 1 = 214.
  const ui::Rect closed = ui::RectMake(frame.minX() + frame.width() - 1, frame.minY(), 0, frame.height());
  ui::View::animateWithDuration(kPopupDuration, [popup, closed] { popup->setFrame(closed); }, hideIfClosed(popup));
}

void SVFZTableViewWithFuncCell::delBtnClick() {
  if (auto delegate = this->delegate(); delegate && talkModel()) delegate->del(talkModel(), *this);
}

void SVFZTableViewWithFuncCell::didTapBtn(int tag) {
  auto delegate = this->delegate();
  // The local copies keep the post and the delegate alive through the call, even if the delegate
  // gives the cell another post. A tag outside the cases is ignored.
  auto post = talkModel();
  if (!delegate || !post) return;
  switch (tag) {
    case SVFZFuncView::kPraiseTag:
      delegate->PraiseBtnClick(post, *this);
      break;
    case SVFZFuncView::kCommentTag:
      delegate->LeaveMessageBtnClick(post, *this);
      break;
    case 2:
      delegate->ForwardBtnClick(post, *this);
      break;
    default:
      break;
  }
}
