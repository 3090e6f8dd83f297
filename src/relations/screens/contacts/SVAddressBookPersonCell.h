#pragma once

// SVAddressBookPersonCell: a row of the phone book: the contact's name and one
// of three buttons chosen by the row kind (`operatorType`): 0 "邀请" (invite
// by SMS), 1 "添加" (open the user to add as friend), 2 "已添加" (already a
// friend, does nothing). A tap on the invite or add button tells the delegate.
//
// Made with ui::TableViewCell::make<SVAddressBookPersonCell>(style,
// kIdentifier); owned by its table; the delegate is held weakly. Main thread
// only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVAddressBookPersonCell;

class SVAddressBookPersonCellDelegate {
 public:
  virtual ~SVAddressBookPersonCellDelegate() = default;
  virtual void clickButtonWithType(SVAddressBookPersonCell& cell, int type) = 0;
};

class SVAddressBookPersonCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "SVAddressBookPersonCell";

  std::string className() const override { return "SVAddressBookPersonCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  int operatorType() const { return operatorType_; }
  // Hides the three buttons, then shows the one of the kind.
  void setOperatorType(int type);
  void inviteButtonClick();
  void addFriendButtonClick();

  std::shared_ptr<SVAddressBookPersonCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVAddressBookPersonCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Button>& inviteButton() const { return inviteButton_; }
  const std::shared_ptr<ui::Button>& addFriendButton() const { return addFriendButton_; }
  const std::shared_ptr<ui::Button>& isExistsButton() const { return isExistsButton_; }

 private:
  int operatorType_ = 0;
  std::weak_ptr<SVAddressBookPersonCellDelegate> delegate_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Button> inviteButton_;
  std::shared_ptr<ui::Button> addFriendButton_;
  std::shared_ptr<ui::Button> isExistsButton_;
};
