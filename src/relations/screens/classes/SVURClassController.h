#pragma once

// SVURClassController: the user's classes (type 0), the school's classes (1)
// or the user's groups (2), read from the relation store. Opened by class name
// ("SVURClassController") with ContactsScreenInputs: `type`, `comeFrom` (3
// browsing from the contacts tab; 1, 2, 4, 6, 8 the picker's modes; 5 adding
// classmates) and, handed on to the member lists it opens, `members`,
// `friends`, the picker's strip (`scrollView`) and `resendBlock`.
//
// Browsing, a tap opens the entry's detail page ("SVURInformationVC"); in a
// picker mode a class opens its member list ("SVURMemberListController"), a
// group only in the two discussion modes. The group list starts with a
// "群验证信息" row while group notices are stored. An empty list shows a
// picture (and for groups a "加入群组" button to the group search). The list
// reloads on the refresh notifications of its kind; a pull asks the
// synchroniser for the user's classes or groups.
//
// Made with ui::ViewController::make<SVURClassController>() (registered by
// registerContactsScreens); main thread only; the relations manager reads
// the store on its queue. A failed pull only ends the pull.

#include <memory>
#include <string>

#include "common/base/SVBaseRefreshViewController.h"
#include "foundation/model/SVModels.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"

class SVURClassController : public SVBaseRefreshViewController,
                            public ui::TableViewDataSource,
                            public SVChainDataControllerDelegate,
                            public ContactsScreenInputs {
 public:
  static constexpr const char* kClassName = "SVURClassController";
  static constexpr const char* kNoticeTitle = "群验证信息";
  static constexpr const char* kJoinClassTitle = "加入班级";

  ~SVURClassController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Reads the store again and shows it.
  void didRefesh();
  void joinGroup();
  // The class list's right bar button (browsing and adding classmates):
  // the join-class screen.
  void joinClass();
  void back();
  int loadsApplied() const { return loadsApplied_; }
  const std::shared_ptr<SVModels>& models() const { return models_; }
  bool haveVerifyMessage() const { return haveVerifyMessage_; }
  int groupType() const { return groupType_; }
  const std::shared_ptr<ui::View>& noResultView() const { return noResultView_; }
  const std::shared_ptr<ui::Button>& joinBtn() const { return joinBtn_; }
  bool hasNoticeRow() const { return type != 0 && type != 1 && haveVerifyMessage_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void refreshRequest() override;
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override;
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>& operation,
                                             const rt::Status& error) override;

 private:
  std::shared_ptr<SVURClassController> self();
  void applyLoad(std::shared_ptr<SVModels> entries);
  // Pushes a screen made by class name, titled, with the tab bar hidden.
  std::shared_ptr<ui::ViewController> push(const ui::ScreenName<ContactsScreenInputs>& name, const std::string& title,
                                           const std::function<void(ContactsScreenInputs&)>& fill);

  int groupType_ = 0;
  int loadsApplied_ = 0;
  bool haveVerifyMessage_ = false;
  std::shared_ptr<SVModels> models_;
  std::shared_ptr<SVChainDataController> chainDatasController_;
  std::shared_ptr<ui::View> noResultView_;
  std::shared_ptr<ui::Button> joinBtn_;
};
