/*
 * Builds a text field with an optional cancel button and turns editing, return and cancel taps
 * into delegate calls. initWithFrame creates both subviews, which the other methods use without a
 * null check, so it has to run first. The button's hidden flag is the only record of whether
 * cancel is shown: setShowsCancelButton changes it and forces a layout, and layoutSubviews reads
 * it to size the field.
 */
#include "relations/screens/contacts/SVURSearchBar.h"

#include "platform/ui/graphics/Image.h"

namespace {
constexpr double kSearchCancelWidth = 50;
}

void SVURSearchBar::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(barTintColor_);
  textField_ = ui::View::make<ui::TextField>({6, 7, frame.size.width - 12, frame.size.height - 14});
  textField_->setBackground(ui::Image::named("SVURSearchBackground")->resizableImage({10, 6, 10, 6}));
  textField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  // The bar owns the field and the button, and they keep these handlers; a strong pointer in them
  // would form a cycle and the bar would never be freed.
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  textField_->addTarget(
      this,
      [weak](ui::Control& field) {
        if (auto bar = std::dynamic_pointer_cast<SVURSearchBar>(weak.lock()))
          if (auto delegate = bar->delegate())
            delegate->searchBarTextDidChange(*bar, static_cast<ui::TextField&>(field).text());
      },
      ui::ControlEventEditingChanged);
  addSubview(textField_);
  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton_->setTitle(kCancelTitle, ui::ControlStateNormal);
  cancelButton_->setTitleColor(tintColor_, ui::ControlStateNormal);
  cancelButton_->setHidden(true);
  cancelButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto bar = std::dynamic_pointer_cast<SVURSearchBar>(weak.lock()))
          if (auto delegate = bar->delegate()) delegate->searchBarCancelButtonClicked(*bar);
      },
      ui::ControlEventTouchUpInside);
  addSubview(cancelButton_);
}

void SVURSearchBar::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Size size = bounds().size;
  const double cancel = showsCancelButton() ? kSearchCancelWidth : 0;
  // At 320 x 45 the field is 308 wide without cancel and 258 with it. It then ends at 264, 6 short
  // of the button at 270.
  textField_->setFrame({6, 7, size.width - 12 - cancel, size.height - 14});
  cancelButton_->setFrame({size.width - kSearchCancelWidth, 0, kSearchCancelWidth, size.height});
}

void SVURSearchBar::setShowsCancelButton(bool shows) {
  cancelButton_->setHidden(!shows);
  cancelButton_->setEnabled(true);
  setNeedsLayout();
  // Applies the new field width at once instead of at the next layout pass.
  layoutIfNeeded();
}

void SVURSearchBar::setBarTintColor(const ui::Color& color) {
  barTintColor_ = color;
  setBackgroundColor(color);
}

void SVURSearchBar::textFieldDidBeginEditing(ui::TextField&) {
  if (auto delegate = this->delegate()) delegate->searchBarTextDidBeginEditing(*this);
}

bool SVURSearchBar::textFieldShouldReturn(ui::TextField&) {
  if (auto delegate = this->delegate()) delegate->searchBarSearchButtonClicked(*this);
  return false;
}
