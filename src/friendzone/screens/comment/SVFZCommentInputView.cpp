/*
 * Runs a comment bar in two forms: a docked one that stays in its owner's page, and a shared
 * floating one, laid over the key window, where the text is typed. A touch on the docked bar goes
 * to handOver, which copies delegate, user infos and placeholder to the floating bar and shows it.
 * There the keyboard notifications and showCountenance() decide whether the strip sits above the
 * keyboard, above the face panel or at oriFrame_. Sending or tapping outside ends in hide() and
 * didStop(), whose notification makes docked bars visible again.
 */
#include "friendzone/screens/comment/SVFZCommentInputView.h"

#include "common/emotion/EmoticonTable.h"
#include "common/emotion/SVFaceView.h"
#include "common/helpers/SVFDNoteView.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

double commentScreenHeight() { return ui::Screen::mainScreen().bounds().size.height; }
double commentScreenWidth() { return ui::Screen::mainScreen().bounds().size.width; }

// Whether `view` is `ancestor` or lies inside it.
bool commentViewIsWithin(std::shared_ptr<ui::View> view, const ui::View* ancestor) {
  // Climbs from the view through its superviews; a null view or a null ancestor gives false.
  for (; view; view = view->superview())
    if (view.get() == ancestor) return true;
  return false;
}

}  // namespace

std::shared_ptr<SVFZCommentInputView> SVFZCommentInputView::shareInstance() {
  auto bar = SharedInstance<SVFZCommentInputView>::get([] {
    auto made = ui::View::make<SVFZCommentInputView>(ui::Screen::mainScreen().bounds());
    // Runs after make because it calls shared_from_this, which needs an owner to exist already.
    made->setUpFloating();
    return made;
  });
  // Each call puts the resting place back to the bottom of the screen, so a caller that wants
  // another one must set it after this call, as handOver does.
  bar->oriFrame_ = {0, commentScreenHeight() - kStripHeight, kStripWidth, kStripHeight};
  return bar;
}

std::shared_ptr<SVFZCommentInputView> SVFZCommentInputView::createWithBottomBarFrame(const ui::Rect& frame) {
  auto bar = ui::View::make<SVFZCommentInputView>(frame);
  bar->setUpDocked();
  return bar;
}

SVFZCommentInputView::~SVFZCommentInputView() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVFZCommentInputView::setUpFloating() {
  auto self = std::static_pointer_cast<SVFZCommentInputView>(shared_from_this());
  commentInputView_ = ui::View::make<SVFZCommentInputAccView>(
      {0, commentScreenHeight() - kStripHeight, kStripWidth, kStripHeight});
  commentInputView_->contentTextView()->setAutoChangeFrame(true);
  commentInputView_->setDelegate(self);
  addSubview(commentInputView_);
  setUserInteractionEnabled(true);
  std::weak_ptr<SVFZCommentInputView> weak = self;
  // These observers last as long as the shared bar, also while it is off screen; the handlers
  // therefore check superview() first.
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::UIKeyboardWillShowNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillShow(n);
  });
  center.addObserver(this, ui::UIKeyboardWillHideNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillHide(n);
  });
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto bar = weak.lock()) bar->hide();
  });
  // Lets gestureRecognizer below keep touches on the strip and the face panel from closing the
  // bar.
  tap->setDelegate(self);
  addGestureRecognizer(tap);
}

void SVFZCommentInputView::setUpDocked() {
  auto self = std::static_pointer_cast<SVFZCommentInputView>(shared_from_this());
  // The y of 0 matters: the strip's countenanceTouch takes it as the sign that it is docked.
  inpView_ = ui::View::make<SVFZCommentInputAccView>({0, 0, kStripWidth, kStripHeight});
  inpView_->coverBtn()->setHidden(false);
  inpView_->setDelegate(self);
  inpView_->contentTextView()->setAutoChangeFrame(false);
  addSubview(inpView_);
  std::weak_ptr<SVFZCommentInputView> weak = self;
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, kHiddenNotification, nullptr, [weak](const rt::Notification&) {
    if (auto bar = weak.lock()) bar->setHidden(false);
  });
  // Nobody posts it; kept so that an owner may hide its docked bar while the floating one is up.
  center.addObserver(this, kShowNotification, nullptr, [weak](const rt::Notification&) {
    if (auto bar = weak.lock()) bar->setHidden(true);
  });
}

void SVFZCommentInputView::setLeftString(const std::string& text) {
  leftString_ = text;
  // A docked bar has no commentInputView_, so it only stores the text until handOver passes it on.
  if (commentInputView_) commentInputView_->contentTextView()->setPlaceholder(text);
}

void SVFZCommentInputView::setBarPlaceHolder(const std::string& text) {
  barPlaceHolder_ = text;
  if (inpView_) inpView_->contentTextView()->setPlaceholder(text);
}

void SVFZCommentInputView::show() {
  if (isDocked()) {
    handOver(false);
    return;
  }
  auto window = ui::Window::keyWindow();
  if (!window) return;
  // The bar has to be in a window before its field can become first responder, and
  // keyboardWillShow ignores a bar without a superview.
  window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  commentInputView_->contentTextView()->becomeFirstResponder();
}

void SVFZCommentInputView::hide() {
  auto keep = shared_from_this();
  if (isDocked()) {
    shareInstance()->hide();
  } else {
    // Cleared before the field resigns; otherwise keyboardWillHide would open the face panel while
    // the bar is closing.
    commentInputView_->setShowCountenance(false);
    replaceText("");
    auto field = commentInputView_->contentTextView();
    if (field->isFirstResponder()) field->resignFirstResponder();
    // A panel resting at the screen's height is already out of sight. Any other position means it
    // is up, so panel and strip slide to the resting place first and didStop waits for the end of
    // the animation.
    if (faceView_ && faceView_->frame().origin.y != commentScreenHeight()) {
      auto panel = faceView_;
      auto strip = commentInputView_;
      const ui::Rect rest = oriFrame_;
      std::weak_ptr<SVFZCommentInputView> weak = std::static_pointer_cast<SVFZCommentInputView>(keep);
      ui::View::animateWithDuration(
          kHideAnimation, 0, ui::ViewAnimationOptionNone,
          [panel, strip, rest] {
            panel->setFrame({rest.origin.x, rest.origin.y, rest.size.width, kPanelHeight});
            strip->setFrame(rest);
          },
          [weak](bool) {
            if (auto bar = weak.lock()) bar->didStop();
          });
    } else {
      didStop();
    }
  }
  // When the panel slides away, this call comes before the bar has left the window.
  if (auto delegate = delegate_.lock()) delegate->inputViewDidHidden();
}

void SVFZCommentInputView::didStop() {
  // Leaving the superview may release the last owner, so the bar holds itself until the end.
  auto keep = shared_from_this();
  rt::NotificationCenter::defaultCenter().postNotificationName(kHiddenNotification);
  removeFromSuperview();
}

void SVFZCommentInputView::sendComment(const std::string& text) { sendComment(text, nullptr, nullptr); }

void SVFZCommentInputView::sendComment(const std::string& text, const std::shared_ptr<rt::Object>&,
                                       const std::shared_ptr<rt::Object>&) {
  const ui::Point place{frame().size.width / 2, 200};
  // Counted in UTF-16 units, so an emoji outside the basic plane counts as two. A text of exactly
  // kMaxLength passes; a refused one stays in the field and the bar stays open.
  const std::size_t length = rt::utf16Length(text);
  if (length == 0) {
    SVFDNoteView::showMsgInView(nullptr, kEmptyText, place);
    return;
  }
  if (length > kMaxLength) {
    SVFDNoteView::showMsgInView(nullptr, kTooLongText, place);
    return;
  }
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->sendComment(text, userInfo_, secondUserInfo_);
  hide();
}

void SVFZCommentInputView::handOver(bool withFaces) {
  auto floating = shareInstance();
  floating->setDelegate(delegate_.lock());
  floating->setUserInfo(userInfo_);
  floating->setSecondUserInfo(secondUserInfo_);
  floating->setLeftString(leftString_);
  auto window = ui::Window::keyWindow();
  // The docked strip's place in window coordinates becomes the floating strip's resting place, so
  // the two line up: a docked bar at y 400 of the window gives a rest at y 400.
  floating->setOriFrame(window ? inpView_->convertRectToView(inpView_->bounds(), window) : inpView_->frame());
  // Without an input view of its own the field brings up the system keyboard.
  floating->commentInputView_->contentTextView()->setInputView(nullptr);
  if (withFaces) floating->commentInputView_->countenanceTouch();
  floating->show();
}

void SVFZCommentInputView::coverBtnClick(SVFZCommentInputAccView&) {
  if (isDocked()) handOver(false);
}

void SVFZCommentInputView::countenanceTouch(SVFZCommentInputAccView&) {
  if (isDocked()) handOver(true);
}

void SVFZCommentInputView::keyboardWillShow(const rt::Notification& notification) {
  // The shared bar outlives its time on screen and would otherwise move for the keyboards of other
  // fields.
  if (isDocked() || !superview()) return;
  commentInputView_->countenanceBtn()->setImage(ui::Image::named(kFaceImage), ui::ControlStateNormal);
  if (commentInputView_->showCountenance()) hideFaceView();
  const double top = ui::Keyboard::rectFromUserInfo(notification.userInfo, ui::UIKeyboardFrameEndUserInfoKey).origin.y;
  const double duration = notification.userInfo.value(ui::UIKeyboardAnimationDurationUserInfoKey, 0.25);
  auto strip = commentInputView_;
  ui::View::animateWithDuration(duration, [strip, top] {
    const double h = strip->frame().size.height;
    // Puts the strip's bottom edge on the keyboard's top: with the keyboard at 352, a strip 38
    // high goes to y 314 and one grown to 56 goes to y 296.
    strip->setFrame({0, top - h, kStripWidth, h});
  });
}

void SVFZCommentInputView::keyboardWillHide(const rt::Notification& notification) {
  if (isDocked() || !superview()) return;
  commentInputView_->countenanceBtn()->setImage(ui::Image::named(kKeyboardImage), ui::ControlStateNormal);
  // The field gave up the keyboard for the faces, so the strip moves to the top of the panel
  // instead of its resting place.
  if (commentInputView_->showCountenance()) {
    showFaceView();
    return;
  }
  const double duration = notification.userInfo.value(ui::UIKeyboardAnimationDurationUserInfoKey, 0.25);
  auto strip = commentInputView_;
  const ui::Rect rest = oriFrame_;
  ui::View::animateWithDuration(duration, [strip, rest] { strip->setFrame(rest); });
}

void SVFZCommentInputView::showFaceView() {
  const double H = commentScreenHeight(), W = commentScreenWidth();
  if (!faceView_) {
    // Made on first use and placed just below the screen, so that the animation has somewhere to
    // slide it up from.
    faceView_ = ui::View::make<SVFaceDisPlayView>({0, H, W, kPanelHeight});
    faceView_->setDelegate(std::static_pointer_cast<SVFZCommentInputView>(shared_from_this()));
    faceView_->setSendbuttonTitle(SVFaceDisPlayView::kDefaultSendTitle);
    addSubview(faceView_);
  }
  auto panel = faceView_;
  auto strip = commentInputView_;
  ui::View::animateWithDuration(kFaceAnimation, [panel, strip, H, W] {
    const double h = strip->frame().size.height;
    // The strip keeps its height, which may have grown with the text, and its bottom edge meets
    // the panel's top at H - kPanelHeight.
    strip->setFrame({0, H - h - kPanelHeight, W, h});
    panel->setFrame({0, H - kPanelHeight, W, kPanelHeight});
  });
}

void SVFZCommentInputView::hideFaceView() {
  if (!faceView_) return;
  const double H = commentScreenHeight(), W = commentScreenWidth();
  auto panel = faceView_;
  // The panel is kept for the next time. Its final y of H is what hide() compares with to see that
  // it is down.
  ui::View::animateWithDuration(kFaceAnimation, [panel, H, W] { panel->setFrame({0, H, W, kPanelHeight}); });
}

void SVFZCommentInputView::replaceText(const std::string& text) {
  // The strip asks willChange() on a selection change, so locationIndex_ survives the cursor jump
  // that setting the text causes.
  willChange_ = 1;
  strip()->contentTextView()->setText(text);
  willChange_ = 0;
}

void SVFZCommentInputView::intputFaceCodeStr(const std::string& code) {
  auto field = strip()->contentTextView();
  // 0 counts as not yet set, so the field's own cursor decides.
  if (locationIndex_ == 0) locationIndex_ = static_cast<long>(field->selectedRange().location);
  std::u16string units = rt::toUtf16(field->text());
  const std::u16string inserted = rt::toUtf16(code);
  // The position counts UTF-16 units, hence the conversion, and is held between 0 and the length
  // because the text may have become shorter since. With "ab", position 1 and code "[x]" the text
  // becomes "a[x]b" and the next position 4, just behind the code.
  const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0L, locationIndex_)), units.size());
  units.insert(at, inserted);
  replaceText(rt::fromUtf16(units));
  locationIndex_ = static_cast<long>(at + inserted.size());
  // Setting the text from code doesn't announce a change as typing does, so it is posted by hand.
  rt::NotificationCenter::defaultCenter().postNotificationName(ui::UITextViewTextDidChangeNotification);
}

void SVFZCommentInputView::clickFaceDeleteButton() {
  auto field = strip()->contentTextView();
  // Works on the whole text and leaves locationIndex_ alone; the next insertion brings a position
  // beyond the new end back to it.
  if (!field->text().empty()) replaceText(EmoticonTable::deleteBackward(field->text()));
  rt::NotificationCenter::defaultCenter().postNotificationName(ui::UITextViewTextDidChangeNotification);
}

// Takes the same way as Return in the field, so the same length limits hold.
void SVFZCommentInputView::clickFaceSendButton() { sendComment(strip()->contentTextView()->text()); }

// False keeps the tap from hiding the bar. Touches on a face page, the strip or the panel, or on
// views inside the last two, belong to those controls; a touch elsewhere closes the bar.
bool SVFZCommentInputView::gestureRecognizer(ui::GestureRecognizer&, ui::Touch& touch) {
  auto view = touch.view();
  if (std::dynamic_pointer_cast<SVFaceView>(view)) return false;
  if (commentViewIsWithin(view, commentInputView_.get())) return false;
  if (faceView_ && commentViewIsWithin(view, faceView_.get())) return false;
  return true;
}
