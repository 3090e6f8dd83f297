#pragma once

// SVSubLocationNavigation: "位置", a place's detail with sample content: a
// red header with the address "东码头13号" and the buttons "到这里来" and
// "这里出发", each opening a plain route screen, over ten rows of the same
// nearby place. Nothing opens it. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class SVSubLocationNavigation : public SVUIViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr int kSampleRows = 10;

  std::string className() const override { return "SVSubLocationNavigation"; }
  void viewDidLoad() override;

  rt::Json onePlace = rt::Json::object();

  // "到这里来" and "这里出发": a plain route screen.
  void openRoute();
  void back();

  int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  int numberOfRowsInSection(ui::TableView&, int) override { return kSampleRows; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::shared_ptr<ui::Button>& comeHereButton() const { return comeHere_; }
  const std::shared_ptr<ui::Button>& startHereButton() const { return startHere_; }

 private:
  std::shared_ptr<ui::Label> addressLabel_, city_;
  std::shared_ptr<ui::Button> comeHere_, startHere_;
  std::shared_ptr<ui::TableView> table_;
};
