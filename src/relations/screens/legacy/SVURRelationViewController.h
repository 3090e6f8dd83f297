#pragma once

// SVURRelationViewController: the older contacts screen over the in-memory
// user list (SVURUserListManager): two shortcuts ("班群", "通讯录"), a search
// bar, and one collapsible section per list (friends, family, classes,
// groups) whose header counts the members online; offline members show grey
// avatars. At most one section is open; a group of qunType 1 has no header
// and cannot be opened. Searching matches names or ids (either ignoring case)
// across the lists, each person once, online people first; an empty text
// keeps the last results. A tap on a member opens a one-to-one conversation.
//
// The lists are rebuilt on "SVUserStatusChange_Notification"; a pull ends with
// the next status notice of kind 1 or a failed relation fetch. The bar shows
// the IM connection state ("tcpLinkStatus").
//
// Made with ui::ViewController::make<SVURRelationViewController>(); no screen
// opens it yet. Main thread only; nothing fails.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVBaseRefreshViewController.h"
#include "foundation/store/rows/UserInfo.h"
#include "relations/legacy/GroupInfo.h"
#include "relations/screens/contacts/SVURSearchBar.h"

class SVURRelationViewController : public SVBaseRefreshViewController,
                                   public ui::TableViewDataSource,
                                   public SVURSearchBarDelegate {
 public:
  static constexpr double kHeaderHeight = 44;
  static constexpr double kRowHeight = 50;
  static constexpr int kHeaderTagBase = 110;

  ~SVURRelationViewController() override;
  std::string className() const override { return "SVURRelationViewController"; }
  void init() override;
  void viewDidLoad() override;

  void refreshUserList();
  void changeTcpLinkStatus(const rt::Json& status);
  void userStatusChange(const rt::Json& object);
  void userStatusFailure();
  void refreshRequest() override;
  void refreshFinish();
  void doRightBarClick();
  void clickTopButton(int tag);
  void tapHeadView(int section);
  // A greyscale copy of an image; nothing for nothing.
  static std::shared_ptr<ui::Image> getGrayImage(const std::shared_ptr<ui::Image>& image);
  // The members matching a text, each once, online first.
  void search(const std::string& text);

  const std::vector<std::shared_ptr<GroupInfo>>& groupInfo() const { return groupInfo_; }
  const std::vector<std::vector<std::shared_ptr<UserInfo>>>& contactsArray() const { return contactsArray_; }
  const std::vector<std::shared_ptr<UserInfo>>& resultArray() const { return resultArray_; }
  bool b_section() const { return b_section_; }
  int index_section() const { return index_section_; }
  bool isLoading() const { return isLoading_; }
  const rt::Json& status() const { return status_; }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::TableView>& resultTableView() const { return resultTableView_; }

  void searchBarTextDidBeginEditing(SVURSearchBar& bar) override;
  void searchBarTextDidChange(SVURSearchBar& bar, const std::string& text) override;
  void searchBarCancelButtonClicked(SVURSearchBar& bar) override;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<SVURRelationViewController> self();
  void loadTopView();
  void loadTableHeaderView();
  std::shared_ptr<ui::TableViewCell> memberCell(ui::TableView& tableView, const std::shared_ptr<UserInfo>& member,
                                                bool familyList, bool lastRow, const std::string& identifier);

  std::vector<std::shared_ptr<GroupInfo>> groupInfo_;
  std::vector<std::vector<std::shared_ptr<UserInfo>>> contactsArray_;
  std::vector<std::shared_ptr<UserInfo>> resultArray_;
  bool b_section_ = false;
  int index_section_ = -1;
  bool isLoading_ = false;
  rt::Json status_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::shared_ptr<ui::TableView> resultTableView_;
};
