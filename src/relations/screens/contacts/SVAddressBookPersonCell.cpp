/*
 * Builds a row with a name label and three buttons stacked in the same place, of which
 * setOperatorType shows at most one. Taps on the invite and add buttons go through the cell to its
 * delegate, with the type 0 or 1.
 */
#include "relations/screens/contacts/SVAddressBookPersonCell.h"

void SVAddressBookPersonCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  nameLabel_ = ui::View::make<ui::Label>({15, 17, 200, 21});
  nameLabel_->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(nameLabel_);
  // Each button starts hidden, so a new row shows none until setOperatorType is called, even
  // though operatorType_ already reads 0.
  auto makeButton = [&](const char* title, const ui::Color& color) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({240, 13, 60, 29});
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(color, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setHidden(true);
    contentView()->addSubview(button);
    return button;
  };
  inviteButton_ = makeButton("邀请", ui::Color::rgb255(0, 183, 0));
  addFriendButton_ = makeButton("添加", ui::Color::rgb255(0, 121, 255));
  isExistsButton_ = makeButton("已添加", ui::Color::rgb255(142, 142, 147));
  isExistsButton_->setEnabled(false);
  // The cell keeps these buttons, so a strong pointer in their actions would form a cycle and the
  // cell would never be freed. shared_from_this also needs the cell to be held by a shared_ptr
  // already, so this can't run from a constructor.
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  inviteButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto cell = std::dynamic_pointer_cast<SVAddressBookPersonCell>(weak.lock())) cell->inviteButtonClick();
      },
      ui::ControlEventTouchUpInside);
  addFriendButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto cell = std::dynamic_pointer_cast<SVAddressBookPersonCell>(weak.lock())) cell->addFriendButtonClick();
      },
      ui::ControlEventTouchUpInside);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Type 1, for example, shows only the add button; a value outside 0 to 2 hides all three.
void SVAddressBookPersonCell::setOperatorType(int type) {
  operatorType_ = type;
  inviteButton_->setHidden(type != 0);
  addFriendButton_->setHidden(type != 1);
  isExistsButton_->setHidden(type != 2);
}

// The delegate is locked for the call; once it is gone, a tap does nothing.
void SVAddressBookPersonCell::inviteButtonClick() {
  if (auto owner = delegate()) owner->clickButtonWithType(*this, 0);
}

void SVAddressBookPersonCell::addFriendButtonClick() {
  if (auto owner = delegate()) owner->clickButtonWithType(*this, 1);
}
