#pragma once

// SVLIstChirenOrParent: the user's children, to mark and then bind for
// location ("选择添加子女", `type` 0) or release ("选择解除绑定子女", 1).
// The children come from the relation store's family list, or, when it has
// none, from the service's family list. "完成" sends one request for the
// marked children; once the service accepts it the relation store records
// them bound (or released), a home below reloads its children after a
// bind, and the picker leaves; a refusal only leaves, a failure without a
// reply keeps the picker open. Children already bound stay marked and take
// no taps.
//
// Requests go through ChildLocationManager, the store through
// relations::ChildBindings. Made with ui::ViewController::make (also by
// class name, ChildBindingInputs); owned by its navigation controller.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/TableView.h"

class SVLIstChirenOrParent : public SVUIViewController,
                             public ChildBindingInputs,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  static constexpr const char* kNothingMarked = "尚未选择子女";

  std::string className() const override { return "SVLIstChirenOrParent"; }
  void viewDidLoad() override;

  void loadData();
  void doneSetting();
  void backTo();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  // Rows are never deleted.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // What tests and the crawler look at.
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  // The rows: {"userId" (a number for a stored child, the family reply's
  // value otherwise), "userName", "avatar", "relationRole"}.
  const rt::Json& listData() const { return listData_; }
  bool haveLoc() const { return haveLoc_; }
  const std::vector<rt::Json>& selectIds() const { return selectIds_; }
  bool isMarked(std::size_t row) const { return row < marks_.size() && marks_[row]; }

 private:
  void setRows(rt::Json rows);
  bool isBound(const rt::Json& row) const;
  void finished(bool accepted, const std::vector<std::string>& ids);

  rt::Json listData_ = rt::Json::array();
  std::vector<bool> marks_;
  bool haveLoc_ = false;
  std::vector<rt::Json> selectIds_;
  std::shared_ptr<ui::TableView> table_;
};
