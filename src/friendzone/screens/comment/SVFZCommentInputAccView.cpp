/*
 * Lays out the comment strip and turns what happens in it into calls on its delegate. Taps, the
 * Return key and cursor moves end in sendComment, coverBtnClick, countenanceTouch or
 * setLocationIndex; with the delegate gone they reach nobody. Heights travel both ways between
 * strip and text field: setFrame fits the field to a new strip height, didChangeFrame fits the
 * strip to a new field height, and adjstFrame_ keeps the second from setting off the first.
 */
#include "friendzone/screens/comment/SVFZCommentInputAccView.h"

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/View.h"

void SVFZCommentInputAccView::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setImage(ui::Image::named(kBackground));
  setUserInteractionEnabled(true);
  const double w = frame.size.width, h = frame.size.height;
  // Leaves 45 points of the width for the margins and the toggle: at a width of 320 the field
  // spans 5 to 280 and the toggle below 285 to 315.
  const ui::Rect field{5, 2, w - 45, h - 4};

  imageView_ = ui::View::make<ui::ImageView>(field);
  imageView_->setImage(ui::Image::named(kFieldBackground)->resizableImage({5, 5, 5, 5}));
  addSubview(imageView_);

  contentTextView_ = ui::View::make<SVFZTextView>(field);
  contentTextView_->setBackgroundColor(ui::Color::clear());
  contentTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
  contentTextView_->setEnablesReturnKeyAutomatically(true);
  auto self = std::static_pointer_cast<SVFZCommentInputAccView>(shared_from_this());
  contentTextView_->setDelegate(self);
  contentTextView_->setSvDelegate(self);
  addSubview(contentTextView_);

  // The buttons belong to the strip and keep these handlers, so a strong pointer in them would
  // keep the strip alive for good.
  std::weak_ptr<SVFZCommentInputAccView> weak = self;
  coverBtn_ = ui::View::make<ui::Button>(field);
  coverBtn_->setHidden(true);
  coverBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto strip = weak.lock()) strip->coverBtnClick();
  }, ui::ControlEventTouchUpInside);
  // Added after the text view so that it lies above it and, when not hidden, takes the taps meant
  // for the field.
  addSubview(coverBtn_);

  countenanceBtn_ = ui::View::make<ui::Button>({w - 35, 3, 30, 30});
  countenanceBtn_->setImage(ui::Image::named(kKeyboardImage), ui::ControlStateNormal);
  countenanceBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto strip = weak.lock()) strip->countenanceTouch();
  }, ui::ControlEventTouchUpInside);
  addSubview(countenanceBtn_);
}

void SVFZCommentInputAccView::setFrame(const ui::Rect& frame) {
  // contentTextView_ is null until initWithFrame has made it; imageView_ is made earlier, so one
  // check covers both. The 6 points taken off match the 6 that didChangeFrame adds: a strip 56
  // high holds a field of 50.
  if (!adjstFrame_ && contentTextView_ && frame.size.height != this->frame().size.height) {
    contentTextView_->setFrame({5, 2, this->frame().size.width - 45, frame.size.height - 6});
    imageView_->setFrame(contentTextView_->frame());
  }
  ui::ImageView::setFrame(frame);
}

void SVFZCommentInputAccView::setCountenanceCoverBtn(const std::shared_ptr<ui::Button>& button) {
  countenanceCoverBtn_ = button;
  if (!button) return;
  std::weak_ptr<SVFZCommentInputAccView> weak = std::static_pointer_cast<SVFZCommentInputAccView>(shared_from_this());
  button->addTarget(this, [weak](ui::Control&) {
    if (auto strip = weak.lock()) strip->countenanceCoverTouch();
  }, ui::ControlEventTouchUpInside);
}

void SVFZCommentInputAccView::countenanceTouch() {
  auto keep = shared_from_this();
  // The position tells the two uses apart: the docked bar puts its strip at y 0, the floating bar
  // rests its strip near the bottom of the screen.
  if (frame().origin.y == 0) {
    // The docked strip: the floating bar opens in its place.
    showCountenance_ = true;
    if (auto delegate = delegate_.lock()) delegate->coverBtnClick(*this);
    return;
  }
  if (contentTextView_->isFirstResponder()) {
    auto delegate = delegate_.lock();
    const long cursor = static_cast<long>(contentTextView_->selectedRange().location);
    // Set before the keyboard goes, because the bar's keyboardWillHide reads it to decide whether
    // the face panel takes the keyboard's place. The cursor is read beforehand too, while the
    // field is still being edited.
    showCountenance_ = true;
    auto field = contentTextView_;
    ui::View::animateWithDuration(kFaceAnimation, [field] { field->resignFirstResponder(); });
    if (delegate) delegate->setLocationIndex(cursor);
  } else {
    contentTextView_->becomeFirstResponder();
  }
}

void SVFZCommentInputAccView::coverBtnClick() {
  if (auto delegate = delegate_.lock()) delegate->coverBtnClick(*this);
}

void SVFZCommentInputAccView::countenanceCoverTouch() {
  if (auto delegate = delegate_.lock()) delegate->countenanceTouch(*this);
}

// Neither checks nor clears the text: the bar tests the length and empties the field when it
// hides.
void SVFZCommentInputAccView::send() {
  if (auto delegate = delegate_.lock()) delegate->sendComment(contentTextView_->text());
}

void SVFZCommentInputAccView::onEnterText() {
  rt::NotificationCenter::defaultCenter().postNotificationName(ui::UITextViewTextDidChangeNotification,
                                                               contentTextView_);
}

void SVFZCommentInputAccView::didChangeFrame() {
  const double t = contentTextView_->frame().size.height;
  imageView_->setFrame(contentTextView_->frame());
  const ui::Rect f = frame();
  adjstFrame_ = true;
  // The height change is taken off y, so the bottom edge stays: a strip at y 200, 38 high, whose
  // field becomes 50 high moves to y 182 with height 56, and both end at 238.
  setFrame({f.origin.x, f.origin.y + f.size.height - (t + 6), f.size.width, t + 6});
  adjstFrame_ = false;
}

bool SVFZCommentInputAccView::textView(ui::TextView&, rt::Range range, const std::string& text) {
  // Only a change that is exactly one line break sends; pasted text with line breaks inside goes
  // in as text. Returning false keeps the break out of the field.
  if (text == "\n") {
    send();
    return false;
  }
  if (auto delegate = delegate_.lock()) delegate->setLocationIndex(static_cast<long>(range.location));
  return true;
}

void SVFZCommentInputAccView::textViewDidBeginEditing(ui::TextView& textView) {
  if (auto delegate = delegate_.lock()) delegate->setLocationIndex(static_cast<long>(textView.selectedRange().location));
}

void SVFZCommentInputAccView::textViewDidChangeSelection(ui::TextView& textView) {
  auto delegate = delegate_.lock();
  // While the bar sets the text itself the cursor jumps, and taking that position would lose the
  // place where the next face code belongs.
  if (delegate && !delegate->willChange())
    delegate->setLocationIndex(static_cast<long>(textView.selectedRange().location));
}
