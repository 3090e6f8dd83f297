#pragma once

// SVAddressBookViewController: the phone-book import screen, opened after a
// mobile number was bound, with the bound number in phoneNum. For now it is
// the screen and its title; the import itself comes with the contacts pages.
// A base screen (SVUIViewController): its wait and error panels and bar
// helpers are the ones every screen has.
//
// Made with ui::ViewController::make<SVAddressBookViewController>(); owned by
// the navigation controller that shows it. Main thread only.

#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"

class SVAddressBookViewController : public SVUIViewController {
 public:
  static constexpr const char* kTitle = "通讯录";

  std::string className() const override { return "SVAddressBookViewController"; }
  void viewDidLoad() override;

  const std::optional<std::string>& phoneNum() const { return phoneNum_; }
  void setPhoneNum(std::optional<std::string> phoneNum) { phoneNum_ = std::move(phoneNum); }

 private:
  std::optional<std::string> phoneNum_;
};
