#pragma once

// SVConllecttions: "我的收藏", the saved places offered to one row of the
// route screen. A section per kind (家, 学校, 公司, 兴趣点) that still holds
// places, each titled and drawn by its own kind. Choosing a place hands it
// to the route screen below and returns there. "编辑" shows each row's
// "修改" (re-point the place through the place picker, with a remark that
// names it) and "删除", and under the list one "添加…" button per kind (a
// new place picked and named the same way, added at its section's end);
// "完成" writes the list, "返回" leaves without writing.
//
// The file is SavedPlaces'. Made with ui::ViewController::make (also by
// class name, SavedPlacesInputs); owned by its navigation controller;
// observes the picker's "SeletPoint" while it lives. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "location/navigation/RoutePlanningScreenInputs.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Button;
}

class SVConllecttions : public SVUIViewController,
                        public SavedPlacesInputs,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
 public:
  static constexpr const char* kSeletPointNotification = "SeletPoint";

  ~SVConllecttions() override;
  std::string className() const override { return "SVConllecttions"; }
  void viewDidLoad() override;

  // "编辑" / "完成": leaving edit mode writes the list.
  void editToggle();
  void back();
  // A cell button: ClloctionCell::kChangeTag or kDeleteTag, for the place at
  // `indexPath` as the table shows it.
  void cellButton(long tag, const ui::IndexPath& indexPath);
  // "添加…": picks a new place of the kind (0 家 .. 3 兴趣点).
  void addPlace(std::size_t kind);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  // Rows are never deleted by a swipe: the "删除" button deletes.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // What tests and the crawler look at.
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  // Every section by kind, empty ones included.
  const rt::Json& tableData() const { return tableData_; }
  bool isEdite() const { return isEdite_; }
  // The kinds of the sections shown, in order.
  const std::vector<std::size_t>& shownKinds() const { return shownKinds_; }
  // The "添加…" buttons by kind; shown in edit mode only.
  const std::vector<std::shared_ptr<ui::Button>>& addButtons() const { return addButtons_; }

 private:
  void reload();
  void pointChosen(const rt::Json& reply);
  void pickPlace(std::size_t kind, int row);
  // The place shown at `indexPath`; null when there is none.
  const rt::Json* placeAt(const ui::IndexPath& indexPath) const;

  rt::Json tableData_ = rt::Json::array();
  std::vector<std::size_t> shownKinds_;
  bool isEdite_ = false;
  bool observing_ = false;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::View> addBar_;
  std::vector<std::shared_ptr<ui::Button>> addButtons_;
};
