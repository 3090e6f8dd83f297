#pragma once

// SVURPublicCodeController: the account category screen, a two-column sample
// browser: the eleven categories on the left (red name buttons, 25 high),
// four sample accounts on the right (48 high); "搜索" on the bar opens the
// account search "查找公众号". It loads no data; a category reloads the right
// column only.
//
// Made with ui::ViewController::make<SVURPublicCodeController>() (the view is
// built at once). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/screens/accounts/SVURPublicCodeLeftCell.h"

class SVURPublicCodeController : public SVUIViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SVURPublicCodeLeftCellDelegate {
 public:
  std::string className() const override { return "SVURPublicCodeController"; }
  void init() override;
  void viewDidLoad() override;

  const std::vector<std::string>& typeArray() const { return typeArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::TableView>& leftTableView() const { return leftTableView_; }
  // The category shown in the right column.
  const std::string& chosenCategory() const { return chosen_; }

  void rightBtnClick();
  void leftCellClick(const std::string& text) override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::vector<std::string> typeArray_;
  std::string chosen_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TableView> leftTableView_;
};
