#pragma once

// SVGroupListViewController: a picker of groups; the pick goes to its
// delegate and to the opener's block (GroupListInputs: the chooser of mass
// sending makes it by class name), which close it. Its entries are older GroupInfo rows made from
// the stored groups (loadMyData, run when the view loads): a group's id,
// name and picture as classID, className and classAvatar.
//
// Made by class name or with ui::ViewController::make; the opener sets the
// delegate or the block, and the title. Main thread only; the delegate is held
// weakly.

#include <memory>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/GroupListInputs.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/legacy/GroupInfo.h"

class SVGroupListViewController;

class SVGroupListViewControllerDelegate {
 public:
  virtual ~SVGroupListViewControllerDelegate() = default;
  virtual void groupListViewControllerDidSelectAGroup(SVGroupListViewController& picker,
                                                      const std::shared_ptr<GroupInfo>& group, int index) = 0;
};

class SVGroupListViewController : public SVUIViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public GroupListInputs {
 public:
  static constexpr int kAvatarTag = 88;
  static constexpr int kNameTag = 89;
  std::string className() const override { return "SVGroupListViewController"; }
  void viewDidLoad() override;

  void setDelegate(const std::shared_ptr<SVGroupListViewControllerDelegate>& delegate) { delegate_ = delegate; }
  const std::vector<std::shared_ptr<GroupInfo>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  void loadMyView();
  void loadMyData();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::weak_ptr<SVGroupListViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<GroupInfo>> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
};
