#pragma once

// SVMSClassListViewController: "班级列表", the classes and groups the user's
// relation store holds (classes first, then groups, each in store order, as
// GroupInfo rows; rows of the friend and family sections and of other kinds
// are left out), with avatar, name and member count; "nothing.png" when there
// are none. The rows are read again each time the page shows, so a class or
// group left on its info page is gone on return. A row opens the info page
// (SVMSgroupInfoViewController) with its id and kind. `userId` names the
// space that opened the page; the rows are the signed-in user's.
//
// Made by its typed name (ClassListPageInputs::kScreen); the opener sets
// userId and pushes it. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ClassListPageInputs.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/legacy/GroupInfo.h"

namespace ui {
class ImageView;
}

class SVMSClassListViewController : public SVUIViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ClassListPageInputs {
 public:
  static inline const std::string kClassName = kScreen.className();
  static constexpr const char* kTitle = "班级列表";
  static constexpr double kRowHeight = 53;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The stored classes and groups as rows, before filtering.
  static std::vector<std::shared_ptr<GroupInfo>> storedRows();
  // Whether a stored row belongs on the page.
  static bool isListed(const GroupInfo& row);

  const std::vector<std::shared_ptr<GroupInfo>>& dataArray() const { return dataArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The empty-state picture; nullptr while there are rows.
  const std::shared_ptr<ui::ImageView>& nothingView() const { return nothingView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void doBack();
  void loadRows();

  std::vector<std::shared_ptr<GroupInfo>> dataArray_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> nothingView_;
};
