#pragma once

// SVKECSLoginViewController: the module's own login: the school, the name and
// the password of a module account, the saved users' strip and, when a name
// belongs to several accounts, the picker of their ids. The English login
// (EnglishLogin, through the manager) looks the account up, signs it in and
// saves it; this screen checks the form, shows the waiting overlay
// (SVKECSTipsView, tag 10001) and the alerts, and pushes the container of
// the account's role. The first saved user fills the form when it loads, so
// one tap signs it in again without a lookup.
//
// Made with ui::ViewController::make<SVKECSLoginViewController>() as the root
// of a navigation controller with a hidden bar. Main thread only; every
// failure removes the overlay and alerts, and the form keeps what was typed.

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace english {
struct LookupResult;
struct SignInResult;
}  // namespace english

class SVKECSLoginViewController : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  enum class Layout { Rest, Editing, StripOpen };
  static constexpr long kNameFieldTag = 10;
  static constexpr long kPassWordsFieldTag = 20;
  static constexpr long kListButtonTag = 11;
  static constexpr long kApplyButtonTag = 30;
  static constexpr long kTipsViewTag = 10001;
  static constexpr long kPickerItemTag = 1000;
  static constexpr long kPickerIconTag = 1100;
  static constexpr long kSavedUserTag = 3000;
  static constexpr std::size_t kFieldLimit = 20;
  static constexpr const char* kEmptyForm = "学校，账号和密码不能为空!!";
  static constexpr const char* kTooLong = "名字和密码长度都不能超过20";
  static constexpr const char* kApplyMessage =
      "       如果您所在的学校尚未开通莱帕英语，请您致电我们的客服，提供学生名单后，我们将火速为您开通。";

  std::string className() const override { return "SVKECSLoginViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void startLogin();
  void selectId(const std::string& userId);
  void creatScrollItem(const std::vector<rt::Json>& entries);
  void selectUser(long tag);
  void selectArea();
  void list();
  void creatScrollUserHeader();
  void selectLocalUser(long tag);
  void resignKeyBord();
  void resignOrGetPassWords();
  void backTo();

  // The school chosen (from the school list or a saved user); a change of
  // school empties the name, the password and the chosen account.
  void chooseSchool(const rt::Json& school);

  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textField(ui::TextField& field, rt::Range range, const std::string& replacement) override;
  bool textFieldShouldClear(ui::TextField& field) override;

  rt::Json schoolDic;
  std::string userName;
  std::string passWords;
  std::string selectUserId;
  int role = 0;
  rt::Json pointNum = "0";
  std::string access_token;
  std::string openid;
  std::string avatarPath;
  rt::Json saveUserArray = rt::Json::array();
  std::vector<rt::Json> userInfoArray;

  Layout layout() const { return layout_; }
  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::TextField>& passWordsField() const { return passWordsField_; }
  const std::shared_ptr<ui::Label>& schoolLabel() const { return schoolLabel_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& listButton() const { return listButton_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::View>& formPanel() const { return formPanel_; }
  const std::shared_ptr<ui::ScrollView>& strip() const { return strip_; }
  const std::shared_ptr<ui::ScrollView>& stripRow() const { return stripRow_; }

 private:
  void setLayout(Layout layout, double duration);
  void showTips(const std::string& tips);
  void removeTips();
  void showAlert(const std::string& message, const std::string& button);
  void lookedUp(const english::LookupResult& result);
  void signedIn(const english::SignInResult& result);
  void clearStrip();
  void fillFromRecord(const rt::Json& record, bool atLoad);
  std::shared_ptr<ui::Image> savedAvatar(const rt::Json& record) const;

  Layout layout_ = Layout::Rest;
  std::shared_ptr<ui::ImageView> headFrame_;
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<ui::View> formPanel_;
  std::shared_ptr<ui::Label> schoolLabel_;
  std::shared_ptr<ui::TextField> nameField_;
  std::shared_ptr<ui::TextField> passWordsField_;
  std::shared_ptr<ui::Button> listButton_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Button> applyButton_;
  std::shared_ptr<ui::ScrollView> strip_;
  std::shared_ptr<ui::ScrollView> stripRow_;
};
