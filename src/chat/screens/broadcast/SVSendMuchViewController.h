#pragma once

// SVSendMuchViewController: picks the receivers of a message sent to many at
// once from the older in-memory user list (SVURUserListManager): one
// collapsible section per group with members (all start collapsed), members
// ticked one by one or, with canSelectAll, a whole section through the box
// in its header; the chosen members, in choosing order, fill the strip along
// the bottom (SVHorizonView over sendUserIdArray, which an opener may hand
// in and then sees edited in place). A member is chosen once however many
// sections list it. The strip's send button and, with showGroupListButton,
// a group chosen in the group chooser (by class name) go to the delegate;
// the picker closes only through its back button.
//
// Expanded and select-all marks are keyed by section index and stay with the
// index when "SVPostFriendListChange_Notification" reloads the sections.
//
// Made with ui::ViewController::make; main thread only. Nothing fails here.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chat/screens/broadcast/SVHorizonView.h"
#include "common/base/SVUIViewController.h"
#include "foundation/store/rows/UserInfo.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/legacy/GroupInfo.h"
#include "relations/legacy/SVURGroupInfoData.h"

class SVSendMuchViewController;

class SVSendMuchViewControllerDelegate {
 public:
  virtual ~SVSendMuchViewControllerDelegate() = default;
  virtual void sendMuchViewControllerDelegate(SVSendMuchViewController& /*picker*/,
                                              const std::shared_ptr<GroupInfo>& /*group*/) {}
  virtual void sendMuchViewControllerDelegate(SVSendMuchViewController& /*picker*/,
                                              const std::shared_ptr<SVHorizonView::Entries>& /*users*/) {}
};

class SVSendMuchViewController : public SVUIViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SVHorizonViewDelegate {
 public:
  static constexpr double kHeaderHeight = 44;
  static constexpr double kRowHeight = 50;
  static constexpr long kSeparatorTag = 520;

  ~SVSendMuchViewController() override;
  std::string className() const override { return "SVSendMuchViewController"; }
  void viewDidLoad() override;

  std::weak_ptr<SVSendMuchViewControllerDelegate> delegate;
  std::shared_ptr<SVHorizonView::Entries> sendUserIdArray = std::make_shared<SVHorizonView::Entries>();
  bool canSelectAll = false;
  bool showGroupListButton = false;

  const SVURGroupInfoList& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVHorizonView>& tableviewOfSendUser() const { return tableviewOfSendUser_; }
  bool isChosen(const UserInfo& member) const;
  bool sectionIsShowWithSection(int section) const;
  bool sectionIsSelectedAll(int section) const { return dicOfSelectAll_.count(section) > 0; }

  void getListData();
  void listFriendChange();
  void showGroupList();
  void clickButton(int section);
  void selectAllBtnClick(ui::Button& box);
  void isSelectAll();
  void addSendUser(const std::shared_ptr<UserInfo>& member);
  void deleteSendUser(const std::shared_ptr<UserInfo>& member);
  void addGroup(const std::vector<std::shared_ptr<UserInfo>>& members);
  void deleteGroup(const std::vector<std::shared_ptr<UserInfo>>& members);
  void clearAllSendUser();
  void backNav();
  // Redrawn into an 8-bit grey bitmap without alpha, at the image's point size.
  static std::shared_ptr<ui::Image> getGrayImage(const std::shared_ptr<ui::Image>& image);

  // TableViewDataSource / TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;
  // SVHorizonViewDelegate
  void horizonViewDelegate(SVHorizonView& view, long index, int type) override;

 private:
  std::shared_ptr<SVSendMuchViewController> self();
  // Removes the first entry matching the id, stopping at an entry of another
  // kind; its index, or -1.
  long removeFirstMatch(int id);

  std::map<std::string, std::shared_ptr<UserInfo>> dicOfSendUser_;
  std::set<int> dicOfSelectAll_;
  std::set<std::string> dicOfIsShow_;
  SVURGroupInfoList dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVHorizonView> tableviewOfSendUser_;
};
