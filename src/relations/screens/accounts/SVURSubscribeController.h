#pragma once

// SVURSubscribeController: the sample subscription list (four rows of 48);
// any row opens the sample article list "百科全书". Loads no data.
//
// Made with ui::ViewController::make<SVURSubscribeController>(); main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"

class SVURSubscribeController : public SVUIViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  std::string className() const override { return "SVURSubscribeController"; }
  void viewDidLoad() override;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
};
