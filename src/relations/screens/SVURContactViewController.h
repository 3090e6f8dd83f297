#pragma once

// SVURContactViewController: the contacts list. In its tab mode (type 3) it
// is the third tab's screen; type 6 makes it the forward picker, whose resend
// action hears the receivers' kind (2: classes) and their ids. For now it is
// the screen, its title (set by whoever shows it), its mode and the IM
// connection state at the left of its bar; the lists come with the contacts
// pages.
//
// Made with ui::ViewController::make<SVURContactViewController>() (also by
// class name); owned by the navigation controller that shows it. Main thread
// only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ConnectionStateRelay.h"

class SVURContactViewController : public SVUIViewController {
 public:
  static constexpr int kTypeTab = 3;
  static constexpr int kTypeForwardPicker = 6;
  using ResendBlock = std::function<void(std::int32_t kind, const std::vector<std::string>& receiverIds)>;

  std::string className() const override { return "SVURContactViewController"; }
  void init() override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  const ResendBlock& resendBlock() const { return resendBlock_; }
  void setResendBlock(ResendBlock block) { resendBlock_ = std::move(block); }

 private:
  int type_ = 0;
  ResendBlock resendBlock_;
  std::unique_ptr<ConnectionStateRelay> linkStatus_;
};
