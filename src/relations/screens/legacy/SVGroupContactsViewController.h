#pragma once

// SVGroupContactsViewController: "班群", the class groups the legacy contacts
// screen hands over (older GroupInfo rows), one LianxiRenCell each with the
// class's picture and name; a tap opens the class conversation.
//
// Made with ui::ViewController::make<SVGroupContactsViewController>(); the
// opener sets groupInfo (and contactArray, kept, not shown) before pushing.
// Main thread only; nothing fails.

#include <memory>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "foundation/store/rows/UserInfo.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/legacy/GroupInfo.h"

class SVGroupContactsViewController : public SVUIViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 54;
  std::string className() const override { return "SVGroupContactsViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<std::shared_ptr<GroupInfo>>& groupInfo() const { return groupInfo_; }
  void setGroupInfo(std::vector<std::shared_ptr<GroupInfo>> rows) { groupInfo_ = std::move(rows); }
  void setContactArray(std::vector<std::vector<std::shared_ptr<UserInfo>>> lists) { contactArray_ = std::move(lists); }
  const std::shared_ptr<ui::TableView>& groupTableView() const { return groupTableView_; }
  void pressLeftBtn();
  // No caller: kept because an opener may clear the list before refilling it.
  void loaddata() { groupInfo_.clear(); }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::vector<std::shared_ptr<GroupInfo>> groupInfo_;
  std::vector<std::vector<std::shared_ptr<UserInfo>>> contactArray_;
  std::shared_ptr<ui::TableView> groupTableView_;
};
