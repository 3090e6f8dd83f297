#pragma once

// RAOOpinionViewController: "意见反馈", the feedback form: the content (500
// characters at most, with a grey placeholder while empty), a contact number,
// and the captcha with its picture and "换一张". "发    送" checks the form in
// order (content, its length, contact, its form, captcha); the first problem
// shows in the alert "提示" / "OK" and a new captcha is fetched. A form that
// passes is sent with the captcha's cookie; "反馈成功" closes the form once
// its alert is dismissed; the site's refusals ("验证码错误", "服务器异常",
// "字数超过500个") and a failed send ("反馈信息失败") show and keep the form;
// any other reply shows nothing. While the contact or captcha field is being
// edited, the form moves up over the keyboard by the fixed amounts of its
// screen height.
//
// Made with ui::ViewController::make<RAOOpinionViewController>() by the
// settings list; the me area's feedback manager makes the requests. Main
// thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class RAOOpinionViewController : public SVUIViewController,
                                 public ui::TextViewDelegate,
                                 public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "意见反馈";
  static constexpr const char* kPlaceholder = "欢迎您提出宝贵意见或相关问题。我们会尽快处理,谢谢支持。";

  ~RAOOpinionViewController() override;
  std::string className() const override { return "RAOOpinionViewController"; }
  void viewDidLoad() override;

  void getImageRequest();
  void clickChangebutton();
  void clickSendbutton();

  // How far the form moves up while `field` is edited over a keyboard of that
  // height on a screen of that height (0: it stays).
  static double formShift(double screenHeight, bool captchaField, double keyboardHeight);

  const std::shared_ptr<ui::View>& formView() const { return formView_; }
  const std::shared_ptr<ui::TextView>& contentView() const { return contentText_; }
  const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholder_; }
  const std::shared_ptr<ui::TextField>& contactField() const { return contactField_; }
  const std::shared_ptr<ui::TextField>& captchaField() const { return captchaField_; }
  const std::shared_ptr<ui::ImageView>& captchaImageView() const { return captchaImage_; }
  const std::shared_ptr<ui::Button>& changeButton() const { return changeButton_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

  void textViewDidChange(ui::TextView& textView) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;

 private:
  void doBack();
  void buildForm();
  void showAlert(const std::string& message, bool closesForm = false);
  void moveForm(double shift);
  void keyboardChanged(double keyboardHeight);

  std::shared_ptr<ui::View> formView_;
  std::shared_ptr<ui::TextView> contentText_;
  std::shared_ptr<ui::Label> placeholder_;
  std::shared_ptr<ui::TextField> contactField_;
  std::shared_ptr<ui::TextField> captchaField_;
  std::shared_ptr<ui::ImageView> captchaImage_;
  std::shared_ptr<ui::Button> changeButton_;
  std::shared_ptr<ui::Button> sendButton_;
  ui::TextField* editing_ = nullptr;  // the field being edited; points into the form
  double formTop_ = 64;
};
