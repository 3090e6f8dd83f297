/*
 * Shows a category as a button and passes a tap on to the delegate. click() reads text_ at the
 * time of the tap, so a reused cell reports the text last given to setText.
 */
#include "relations/screens/accounts/SVURPublicCodeLeftCell.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

void SVURPublicCodeLeftCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const ui::Font font = ui::Font::systemFont(15);
  nameButton_ = ui::Button::create(ui::RectMake(0, 0, 50, font.lineHeight()));
  nameButton_->setBackgroundColor(ui::Color::red());
  nameButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  nameButton_->titleLabel()->setFont(font);
  // The cell owns the button and the button keeps this closure, so a strong capture would form a
  // cycle. shared_from_this() needs a cell already owned by a shared_ptr.
  std::weak_ptr<SVURPublicCodeLeftCell> weak = std::static_pointer_cast<SVURPublicCodeLeftCell>(shared_from_this());
  nameButton_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->click();
  }, ui::ControlEventTouchUpInside);
  contentView()->addSubview(nameButton_);
}

void SVURPublicCodeLeftCell::setText(const std::string& text) {
  text_ = text;
  nameButton_->setTitle(text, ui::ControlStateNormal);
}

void SVURPublicCodeLeftCell::click() {
  if (auto delegate = delegate_.lock()) delegate->leftCellClick(text_);
}
