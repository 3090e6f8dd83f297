#pragma once

// SVURSubscribeDetailController: the sample article list of a subscription
// (a grouped table of four rows of 180). Loads no data.
//
// Made with ui::ViewController::make<SVURSubscribeDetailController>(); main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"

class SVURSubscribeDetailController : public SVUIViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  std::string className() const override { return "SVURSubscribeDetailController"; }
  void viewDidLoad() override;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
};
