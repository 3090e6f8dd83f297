#pragma once

// SVVerifyCommitViewController: one older verification notice in full: the
// sender (tap: their profile page, by class name), sex and age from their
// profile, the attached message, and for the five answerable kinds (2, 4, 6,
// 8, 16) an agree and a refuse button. The answer goes through the older
// verification service; once the store holds it ("SVVerifyRequestFinish_
// notification"), one disabled button reads "已同意" or "已拒绝".
//
// Made with ui::ViewController::make<SVVerifyCommitViewController>(); the
// opener sets the notification. Owned by the navigation controller; main
// thread only. Its profile request (the relations manager's) holds it weakly.

#include <memory>
#include <string>

#include "foundation/store/rows/SVNotification.h"
#include "platform/runtime/time/Date.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

class SVVerifyCommitViewController : public ui::ViewController {
 public:
  ~SVVerifyCommitViewController() override;
  std::string className() const override { return "SVVerifyCommitViewController"; }
  void viewDidLoad() override;

  void setNotification(std::shared_ptr<SVNotification> notification) { notification_ = std::move(notification); }
  void setPurposeString(const std::string& purpose) { purposeString_ = purpose; }
  const std::string& userID() const { return userID_; }

  void commit(int choice);
  void dataBaseChange();
  void showUserInfo();
  // The profile line "<sex>  <age>岁" from a profile's "sex" and "birthday" (ms) seen at `now`.
  static std::string profileText(const rt::Json& profile, rt::Date now = rt::Date::now());

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& profileLabel() const { return profileLabel_; }
  const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<ui::Button>& agreeButton() const { return agreeButton_; }
  const std::shared_ptr<ui::Button>& refuseButton() const { return refuseButton_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  std::shared_ptr<SVNotification> notification_;
  std::string purposeString_;
  std::string userID_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> profileLabel_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::shared_ptr<ui::Button> agreeButton_;
  std::shared_ptr<ui::Button> refuseButton_;
};
