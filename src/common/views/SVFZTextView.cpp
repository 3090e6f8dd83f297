/*
 * Keeps a label over the text view as its placeholder and reacts to text change notifications by
 * updating that label and, if asked, the frame.
 */
#include "common/views/SVFZTextView.h"

#include "platform/runtime/events/NotificationCenter.h"

SVFZTextView::~SVFZTextView() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  placeholder_.clear();
}

void SVFZTextView::initWithFrame(const ui::Rect& frame) {
  ui::TextView::initWithFrame(frame);
  setFont(ui::Font::systemFont(13));
  layer().setCornerRadius(5);
  setClipsToBounds(true);

  const ui::Rect b = bounds();
  // For a width of 200 the label spans x 12 to 196.
  placeHolderLabel_ = ui::Label::create({{12, 0}, {b.size.width - 16, b.size.height}});
  placeHolderLabel_->setNumberOfLines(0);
  placeHolderLabel_->setFont(font());
  placeHolderLabel_->setTextColor(ui::Color::lightGray());
  placeHolderLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(placeHolderLabel_);

  rt::NotificationCenter::defaultCenter().addObserver(
      this, ui::UITextViewTextDidChangeNotification, nullptr,
      [weak = std::weak_ptr<SVFZTextView>(std::static_pointer_cast<SVFZTextView>(shared_from_this()))](
          const rt::Notification&) {
        if (auto view = weak.lock()) view->textChanged();
      });
}

void SVFZTextView::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  refreshPlaceholder();
}

void SVFZTextView::refreshPlaceholder() {
  // The label is emptied rather than hidden.
  placeHolderLabel_->setText(text().empty() ? placeholder_ : std::string());
}

void SVFZTextView::textChanged() {
  refreshPlaceholder();
  if (autoChangeFrame_) adjustFrame();
}

void SVFZTextView::adjustFrame() {
  const ui::Size content = contentSize();
  // A content height of 83 resizes the view; at 84 the last frame stays and the delegate hears
  // nothing. Below the limit the frame can also shrink, and it takes the content's width too.
  if (content.height >= kMaxGrowHeight) return;
  setFrame({frame().origin, content});
  if (auto owner = svDelegate()) owner->didChangeFrame();
}
