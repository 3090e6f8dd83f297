/*
 * Combines a text field with a separate hint view that lies beneath it and is moved by the editing
 * callbacks. Each proposed edit is worked out in advance in textField, which uses the resulting
 * text both to show or blank the hint and to inform the delegate. Leaving the field, by the return
 * key or by resFirstResponder, leads to textFieldDidEndEditing, which reports the final text.
 */
#include "common/widgets/SVSearchView.h"

#include "platform/runtime/text/Utf16.h"

void SVSearchView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const double w = frame.size.width;
  setBackgroundColor(ui::Color::rgb255(200, 200, 200));

  inputBackground_ = ui::View::create({{10, 5}, {w - 20, 30}});
  inputBackground_->setBackgroundColor(ui::Color::whiteColor());
  inputBackground_->layer().setCornerRadius(6);
  addSubview(inputBackground_);

  // Starts at x 30 to leave room for the magnifier, which covers 7.5 to 22.5 once the hint is at
  // the left. At w = 320 the field is 270 wide and ends exactly at the 300 wide background's edge.
  inputField_ = ui::TextField::create({{30, 0}, {w - 50, 30}});
  inputField_->setBackgroundColor(ui::Color::clear());
  inputField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  inputField_->setReturnKeyType(ui::ReturnKeyType::Search);
  inputField_->setFont(ui::Font::systemFont(14));
  inputField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  inputBackground_->addSubview(inputField_);

  tipsView_ = ui::View::create({{0, 0}, {100, 30}});
  tipsView_->setUserInteractionEnabled(false);
  tipsView_->setCenter({(w - 20) / 2, 15});
  auto magnifier = ui::ImageView::create(ui::Image::named("搜索"));
  magnifier->setFrame({{7.5, 7.5}, {15, 15}});
  tipsView_->addSubview(magnifier);
  placeHoldLabel_ = ui::Label::create({{30, 2}, {70, 26}});
  placeHoldLabel_->setBackgroundColor(ui::Color::clear());
  placeHoldLabel_->setTextColor(ui::Color::rgb255(180, 180, 180));
  placeHoldLabel_->setFont(ui::Font::systemFont(14));
  placeHoldLabel_->setText(kHint);
  tipsView_->addSubview(placeHoldLabel_);
  // Below the field, whose clear background lets the hint show through while typed text is drawn
  // over it.
  inputBackground_->insertSubviewBelowSubview(tipsView_, inputField_);
}

void SVSearchView::resFirstResponder() { inputField_->resignFirstResponder(); }

void SVSearchView::textFieldDidBeginEditing(ui::TextField& /*field*/) {
  // The hint is 100 wide, so a centre of 50 puts its left edge at 0.
  ui::View::animateWithDuration(0.25, [tips = tipsView_] { tips->setCenter({50, 15}); });
}

bool SVSearchView::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void SVSearchView::textFieldDidEndEditing(ui::TextField& field) {
  // Only an empty field gets its hint centred again; otherwise the magnifier stays at the left,
  // beside the text.
  if (field.text().empty()) {
    const ui::Size area = inputBackground_->bounds().size;
    ui::View::animateWithDuration(0.25, [tips = tipsView_, area] {
      tips->setCenter({area.width / 2, area.height / 2});
    });
  }
  if (auto owner = delegate()) owner->searchViewDidFinishInputWithText(*this, field.text());
}

bool SVSearchView::textField(ui::TextField& field, rt::Range range, const std::string& replacement) {
  const std::string& text = field.text();
  std::string next;
  if (range.length >= 2) {
    // Deleting a selection of two or more reads as the text without its
    // last two characters.
    const std::size_t length = rt::utf16Length(text);
    next = rt::utf16Substring(text, 0, length >= 2 ? length - 2 : 0);
  } else {
    const std::size_t length = rt::utf16Length(text);
    // Both ends are clamped to the text: in "abc", replacing 1 unit at 1 with "X" gives "aXc", and
    // a location of 9 becomes 3 and appends.
    const std::size_t start = std::min(range.location, length);
    const std::size_t end = std::min(start + range.length, length);
    next = rt::utf16Substring(text, 0, start) + replacement + rt::utf16Substring(text, end, length - end);
  }
  // Blanks the label instead of hiding tipsView_, so the magnifier stays visible while there is
  // text.
  placeHoldLabel_->setText(next.empty() ? kHint : "");
  if (auto owner = delegate()) owner->searchViewDidChangeInputWithText(*this, next);
  return true;
}
