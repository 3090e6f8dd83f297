#pragma once

// SVKECSRisgn: the apply-to-open page: tells the user that the school has
// not opened the module yet and how to reach the service by telephone. The
// title is `schoolName`, or `cityName` when there is none; `message` fills
// the panel. The telephone row dials through the application's URL opening.
// Made with ui::ViewController::make<SVKECSRisgn>(); main thread only.

#include <memory>
#include <string>

#include "english/screens/shell/EnglishService.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKECSRisgn : public ui::ViewController {
 public:
  static constexpr const char* kApplyTitle = "申请开通";
  static constexpr const char* kApplyMessage =
      "       如果您所在的学校尚未开通莱帕英语，请您致电我们的客服，提供学生名单后，我们将火速为您开通。";

  std::string className() const override { return "SVKECSRisgn"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  virtual void backTo();
  void callKefu();

  std::string cityName;
  std::string schoolName;
  std::string message;
  std::weak_ptr<EnglishRowOwner> previewController;

  const std::shared_ptr<ui::ImageView>& head() const { return head_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Button>& phoneButton() const { return phoneButton_; }

 private:
  std::shared_ptr<ui::ImageView> head_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> phoneButton_;
};
