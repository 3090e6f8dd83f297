#pragma once

// SVAddressBookViewController: the phone-book import screen. It reads the
// platform's address book (after asking for access), posts every contact's
// number, reduced to its digits, in one lookup ("mobile", joined with ",")
// and lists the contacts in three kinds of sections: registered users who
// are not friends yet under "未添加" (the add button opens their detail
// page), unregistered contacts under their initials A-Z and "#" (the invite
// button opens the SMS composer with the invitation), registered friends
// under "已添加". The index column lists the letter sections only.
//
// Opened with the user's bound number in phoneNum (none from the legacy
// contacts screen). Made with ui::ViewController::make<SVAddressBookViewController>();
// owned by the navigation controller; main thread only (the access answer is
// moved to the main queue). A refused access shows an alert; a failed lookup
// leaves the list as it was, silently.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/contacts/AddressBook.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/contacts/SVAddressBookPersonCell.h"

// One address-book contact.
struct SVAddressBookPerson {
  std::string name;
  std::string phoneNumber;       // as the address book holds it
  std::string shortPhoneNumber;  // its digits: the key matched to the reply
  std::shared_ptr<SVFriendModel> userInfo;  // the registered user, if any
};

// One section: type 0 not registered (titled by initial), 1 registered and not
// a friend ("未添加"), 2 registered and a friend ("已添加").
struct SVAddressBookPersonGroup {
  int type = 0;
  std::string groupName;
  std::vector<SVAddressBookPerson> personArray;
};

class SVAddressBookViewController : public SVUIViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public SVAddressBookPersonCellDelegate {
 public:
  static constexpr const char* kTitle = "通讯录";
  static constexpr const char* kNotAdded = "未添加";
  static constexpr const char* kAdded = "已添加";
  static constexpr const char* kRefusedTitle = "提示";
  static constexpr const char* kRefusedMessage = "访问通讯录受限制，请检查通讯录隐私设置！";
  static constexpr const char* kInvitation = "%@ 邀请你加入莱帕，老同学都在这里，你也来玩玩吧。注册地址：";
  static constexpr const char* kInvitationEnd = " 记得注册后加他为好友哦。";
  // The registration page on the configured web host.
  static constexpr const char* kRegisterPath = "/register";

  std::string className() const override { return "SVAddressBookViewController"; }
  void viewDidLoad() override;

  const std::optional<std::string>& phoneNum() const { return phoneNum_; }
  void setPhoneNum(std::optional<std::string> phoneNum) { phoneNum_ = std::move(phoneNum); }

  // The invitation of `name`, with the registration page of the configured
  // web host ("http://<web host>:<port>/register").
  static std::string invitationText(const std::string& name);
  // The "我的手机" row: the bind-mobile screen, pushed.
  void clickTopButton();
  const std::shared_ptr<ui::Button>& topButton() const { return topButton_; }

  // Reading and the lookup.
  void loadDataFromAddressBook();
  void getDataFromSystemAddressBook();
  void sendRequest();
  // The digits of a number, in order; "" for none.
  static std::string getShortPhoneNumber(const std::string& number);
  // The index initial of a name ("A"-"Z" or "#"); nothing for an empty name.
  static std::optional<std::string> getFirstStrWith(const std::string& name);
  // The type 0 sections of contacts.
  static std::vector<SVAddressBookPersonGroup> sortArrayUsePinYinWithArray(const std::vector<SVAddressBookPerson>& people);
  // The sections for the users a lookup returned and the contacts read.
  static std::vector<SVAddressBookPersonGroup> parserUserInfo(
      const std::vector<std::shared_ptr<SVFriendModel>>& users, const std::vector<SVAddressBookPerson>& people,
      const std::function<bool(const std::string& userId)>& isFriend);
  // The contact read from an address-book person (its name, chosen number
  // and digits); nothing when it has no number.
  static std::optional<SVAddressBookPerson> personFrom(const contacts::Person& person);

  const std::vector<SVAddressBookPerson>& originPersonData() const { return originPersonData_; }
  const std::vector<SVAddressBookPersonGroup>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  bool isRequest() const { return isRequest_; }

  void clickButtonWithType(SVAddressBookPersonCell& cell, int type) override;
  void pressLeftBtn();

  // Table.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  int sectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

 private:
  std::shared_ptr<SVAddressBookViewController> self();
  void showRefusal();

  std::optional<std::string> phoneNum_;
  std::shared_ptr<ui::Button> topButton_;
  std::vector<SVAddressBookPerson> originPersonData_;
  std::vector<SVAddressBookPersonGroup> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  bool isRequest_ = false;
};
