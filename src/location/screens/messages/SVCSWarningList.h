#pragma once

// SVCSWarningList: "消息通知": the stored location messages as the home hands
// them over (unread first). Opening a row marks its message read in the store
// (its dot goes when the row is drawn again) and opens the detail; the delete
// gesture deletes the message from the store and the list.
//
// The store is ChildLocationManager's. Made with ui::ViewController::make
// (also by class name); owned by its navigation controller. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "platform/ui/scroll/TableView.h"

class SVCSWarningList : public SVUIViewController,
                        public WarningListInputs,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
 public:
  std::string className() const override { return "SVCSWarningList"; }
  void viewDidLoad() override;
  void backTo();

  static std::string timeText(const std::string& seconds);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle editingStyle,
                          const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& table() const { return table_; }

 private:
  std::shared_ptr<ui::TableView> table_;
};
