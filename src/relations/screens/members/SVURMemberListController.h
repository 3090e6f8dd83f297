#pragma once

// SVURMemberListController: the members of the user's family (type 0), a
// class (1), a group (2) or a discussion (3), under a pinyin A-Z index with a
// search field on top. Opened by class name ("SVURMemberListController") with
// ContactsScreenInputs: `type`, `model` (the class, group or discussion),
// `comeFrom` (the picker mode: 3 browsing, 1 new discussion, 2 add to a
// discussion, 4 name card, 6 forward, 7 family to bind, 8 broadcast), and in
// the picker modes `members`, `friends`, `userIdArray`, the opener's strip
// (`scrollView`) and `resendBlock`.
//
// Members are read from the relation store and sorted by the relations
// manager, then shown on the main queue; the refresh notifications of
// the list's kind reload it, a pull asks the synchroniser for the list. In a
// picker mode a tap on a person posts "RefreshSelectScrollView" to the strip
// and flips the check mark unless the strip refused it; in mode 4 it posts
// "GetNameCard" and returns to the conversation screen; otherwise it opens the
// person's detail page ("SVURInformationVC", by class name). Class and group
// lists narrow by role through a menu. A class opened in forward or broadcast
// mode has a row of the class itself: forwarding to the whole class hands its
// id to `resendBlock` (kind 2).
//
// A class opened for browsing has a bottom bar: "进入班级聊天" opens the class
// conversation and "发起讨论组" turns the screen into a new-discussion picker
// with a strip of its own; confirming has the relations manager create the
// discussion, store it and its members and write the invitation line into its
// conversation, and then opens it.
//
// Made with ui::ViewController::make<SVURMemberListController>() (registered by
// registerContactsScreens); main thread only; the store, the synchroniser and
// the manager's completions hold it weakly. A failed pull only ends the pull; a
// failed discussion creation shows an alert and keeps the choice.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVBaseRefreshViewController.h"
#include "common/navigation/InformationScreenInputs.h"
#include "common/popup/SVCXTopMenu.h"
#include "foundation/pinyin/SVURKeyModel.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/SVSelectUserScrollView.h"
#include "relations/screens/contacts/SVURSearchDisplayController.h"
#include "relations/screens/contacts/SVURSearchResultCell.h"

class SVURMemberListController : public SVBaseRefreshViewController,
                                 public ui::TableViewDataSource,
                                 public SVURSearchDisplayControllerDelegate,
                                 public SVChainDataControllerDelegate,
                                 public SelectScrollViewDelegate,
                                 public SVCXTopMenuDelegate,
                                 public ContactsScreenInputs {
 public:
  static constexpr const char* kClassName = "SVURMemberListController";
  enum ListKind { kFamily = 0, kClass = 1, kGroup = 2, kDiscussion = 3 };
  static constexpr double kRowHeight = 50;
  static constexpr double kClassRowHeight = 54;
  static constexpr const char* kSearchHeader = "搜索结果:";
  static constexpr const char* kForwardClassMessage = "转发到该班级，将无法转发给个人，确定转发到该班级吗？";
  static constexpr int kForwardClassAlertTag = 100001;
  static constexpr const char* kStartDiscussion = "发起讨论组";
  static constexpr const char* kClassChat = "进入班级聊天";
  static constexpr const char* kInviteLine = "你邀请%@加入讨论组";
  static constexpr const char* kStartFailed = "发起失败，请重新发起";

  ~SVURMemberListController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  static bool isPickerMode(int mode) { return mode == 1 || mode == 2 || mode == 6 || mode == 7 || mode == 8; }
  // The members kept by role item `item` of the menu of a class or group list.
  static bool keptByRole(ListKind kind, int item, const SVFriendModel& person);

  // Loading.
  void loadMembers();
  int loadsApplied() const { return loadsApplied_; }
  const std::shared_ptr<SVFriendModels>& memberModels() const { return memberModels_; }
  const std::shared_ptr<SVURKeyModels>& models() const { return models_; }
  const std::vector<std::string>& keys() const { return keys_; }
  const std::vector<std::string>& abcArray() const { return abcArray_; }
  int memberType() const { return memberType_; }
  const std::shared_ptr<ui::View>& emptyView() const { return emptyView_; }
  // Whether the class block (the class's own row) stands before the letters.
  bool hasClassBlock() const;

  // Role menu.
  void pressRightBtn();
  void onBtnTouch(int index) override;
  const std::shared_ptr<SVCXTopMenu>& menu() const { return menu_; }

  // Search.
  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<SVURSearchDisplayController>& searchController() const { return searchController_; }
  const std::vector<ContactSearchResult>& searchResultModels() const { return searchResultModels_; }
  void searchTextDidChange(const std::string& text, SVURSearchBar& bar) override;
  int numberOfSectionsInSearchTableView(ui::TableView& table) override;
  double searchTableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> searchTableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  int searchTableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  double searchTableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> searchTableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& path) override;
  void searchTableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void starShow() override;
  void searchDidHidden() override;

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
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Pull to refresh.
  void refreshRequest() override;
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override;
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>& operation,
                                             const rt::Status& error) override;

  // The class bottom bar and discussion start.
  void layoutBottomView();
  void discussionGroup();
  void joinClassContact();
  void pressCommitBtn();
  void commitAllChanges();
  void changeMemberCount();
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::View>& selectView() const { return selectView_; }
  const std::shared_ptr<ui::Button>& commitBtn() const { return commitBtn_; }
  // The strip taps go to: the opener's, or the screen's own in discussion start.
  std::shared_ptr<SVSelectUserScrollView> strip() const { return scrollView.lock(); }
  void showUserInformationWithUserId(const std::string& userId) override;
  // The invitation line for the members of a new discussion (the signed-in
  // user left out).
  static std::string inviteLineFor(const SVDiscussionMembers& members, const std::string& myId);

 private:
  std::shared_ptr<SVURMemberListController> self();
  void buildTable();
  void buildSearchBar();
  void buildEmptyView();
  void applyLoad(std::shared_ptr<SVFriendModels> people, std::shared_ptr<SVURKeyModels> buckets);
  void setBuckets(std::shared_ptr<SVURKeyModels> buckets);
  std::shared_ptr<SVFriendModel> personAt(const ui::IndexPath& indexPath) const;
  int firstLetterSection() const;
  bool isSignedInUser(const SVFriendModel& person) const;
  bool isExistingMember(const SVFriendModel& person) const;
  void tapPerson(const std::shared_ptr<SVFriendModel>& person, ui::TableView& tableView,
                 const ui::IndexPath& indexPath);
  void tapClassRow();
  void openPerson(const std::shared_ptr<SVFriendModel>& person,
                  InformationScreenInputs::PageType informationType);
  void discussionCreated(const std::shared_ptr<SVModelDiscussInfo>& discussion,
                         const std::shared_ptr<SVDiscussionMembers>& members);
  void styleTable(ui::TableView& table);

  int loadsApplied_ = 0;
  int memberType_ = 0;
  int aRefreshPos_ = 0;
  std::shared_ptr<SVFriendModels> memberModels_;
  std::shared_ptr<SVURKeyModels> models_;
  std::vector<std::string> keys_;
  std::vector<std::string> abcArray_;
  std::vector<ContactSearchResult> searchResultModels_;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::shared_ptr<SVURSearchDisplayController> searchController_;
  std::shared_ptr<SVChainDataController> chainDatasController_;
  std::shared_ptr<SVCXTopMenu> menu_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::View> selectView_;
  std::shared_ptr<ui::Button> commitBtn_;
  // The strip of discussion start (scrollView points at it then).
  std::shared_ptr<SVSelectUserScrollView> ownStrip_;
  // The table of discussion start, laid over the first one.
  std::shared_ptr<ui::TableView> pickerTable_;
};
