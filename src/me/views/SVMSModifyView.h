#pragma once

// SVMSModifyView: the modal one-value editor of the me pages. The host makes
// it with its view's frame and a type, sets the delegate and a tag, and shows
// it over its view; the dialog checks the input itself, refuses what is wrong
// with an alert ("温馨提示", one button "确定") and stays open, and hands an
// accepted value to ModifyDelegate::commitToModify before it closes. It knows
// nothing of requests.
//
// Types built here:
//   0  a name: one plain field, placeholder "请输入讨论组名称" for a relation
//      page's host, else "请输入名字"; {"userName": text}; an empty entry is
//      refused with "请输入名字", and typing into a field that already holds
//      20 or more characters with "名字个数不能超过20位".
//   1  a sex: buttons "女" (tag 100) and "男" (tag 101), preselected by the
//      user info ("女"/"0", "男"/"1"); {"sex": 0 or 1}; none chosen is
//      refused with "请正确选择性别".
//   2  a birthday: a date picker (dates only, none after now) at the bottom
//      of the host, starting today, with no buttons; {"birthday": whole
//      seconds since 1970}, delivered when the dimming layer closes it.
//   4  an introduction: a text view; {"introduce": text}; an empty text is
//      refused with "不能为空".
//   5  the current password: one secure field; {"password": text}; an empty
//      entry is refused with "请输入密码".
//   6  a new password: two secure fields (new, confirmation); {"newPwd":
//      confirmation} once both hold at least 6 UTF-16 units, the confirmation
//      differs from the current password given as user info, and both agree.
// The panel (mainView) sits centred on a dimming layer that fills the host
// view; "确定" commits, "取消" and a tap on the dimming layer close. Hosts
// move mainView out of the keyboard's way themselves.
//
// Made by create(frame, type); owned by the host view while shown (the host
// may keep a reference); the delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "me/views/ModifyDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/views/View.h"

namespace ui {
class Button;
class Control;
class DatePicker;
class ImageView;
class TextField;
class TextFieldDelegate;
class TextView;
}  // namespace ui

class SVMSModifyView : public ui::View {
 public:
  static constexpr int kTypeName = 0;
  static constexpr std::size_t kMaximumNameLength = 20;
  static constexpr const char* kEnterName = "请输入名字";
  static constexpr const char* kNameTooLong = "名字个数不能超过20位";
  static constexpr int kTypeSex = 1;
  static constexpr const char* kChooseSex = "请正确选择性别";
  static constexpr int kGirlTag = 100;
  static constexpr int kBoyTag = 101;
  static constexpr int kTypeBirthday = 2;
  static constexpr double kDatePickerHeight = 210;
  static constexpr int kTypeIntroduce = 4;
  static constexpr const char* kEmptyText = "不能为空";
  static constexpr int kTypePassword = 5;
  static constexpr int kTypeNewPassword = 6;
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kEnterPassword = "请输入密码";
  static constexpr const char* kEnterNewPassword = "请输入新密码";
  static constexpr const char* kSameAsOld = "新密码与旧密码不能相同，请重新输入";
  static constexpr const char* kNotEqual = "两次密码不相同,请重新输入";
  static constexpr std::size_t kMinimumPasswordLength = 6;

  static std::shared_ptr<SVMSModifyView> create(const ui::Rect& frame, int type);
  using ui::View::initWithFrame;
  virtual void initWithFrame(const ui::Rect& frame, int type);
  std::string className() const override { return "SVMSModifyView"; }

  void setDelegate(const std::weak_ptr<ModifyDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<ModifyDelegate> delegate() const { return delegate_.lock(); }
  int type() const { return type_; }

  // Builds the controls of the type over `view` and shows them. The title is
  // not shown; the user info is the initial value (type 6: the current password).
  void showInView(const std::shared_ptr<ui::View>& view, const std::string& title, const rt::Json& userInfo);
  // Checks the input; on success tells the delegate and answers true.
  bool commit();
  // "取消" and the dimming layer: takes the dialog out of the host view.
  void toDismiss();

  const std::shared_ptr<ui::ImageView>& mainView() const { return mainView_; }
  // Type 5: the field; type 6: the new password and its confirmation.
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::TextField>& oldPwdText() const { return oldPwdText_; }
  const std::shared_ptr<ui::TextField>& newPwdText() const { return newPwdText_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::Control>& backgroud() const { return backgroud_; }
  const std::string& oldPassword() const { return oldPassword_; }
  // Type 1: -1 none, 0 female, 1 male; the buttons.
  int selection() const { return selection_; }
  const std::shared_ptr<ui::Button>& girlBtn() const { return girlBtn_; }
  const std::shared_ptr<ui::Button>& boyBtn() const { return boyBtn_; }
  void pressSexBtn(ui::Button& button);
  // Type 4.
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  // Type 2.
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }

 private:
  std::shared_ptr<ui::TextField> makePasswordField(double y, const std::string& placeholder);
  void addButtons(double inputsBottom);
  void buildSexChoice(const rt::Json& userInfo);
  void buildDatePicker();
  void refuse(const std::string& message);

  int type_ = 0;
  std::shared_ptr<ui::TextFieldDelegate> nameLimit_;
  std::weak_ptr<ModifyDelegate> delegate_;
  std::weak_ptr<ui::View> superView_;
  std::shared_ptr<ui::Control> backgroud_;
  std::shared_ptr<ui::ImageView> mainView_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::TextField> oldPwdText_;
  std::shared_ptr<ui::TextField> newPwdText_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::string oldPassword_;
  int selection_ = -1;
  std::shared_ptr<ui::Button> girlBtn_;
  std::shared_ptr<ui::Button> boyBtn_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::TextView> textView_;
};
