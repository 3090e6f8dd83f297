#pragma once

// SVFDFindViewController: the discover screen, the fourth tab's screen (its
// title set by the root screen). It lists the friend zone's row "朋友圈" with
// the count of pending notices (labNewComment, hidden at 0, from
// "newcomment_msg_notify"). Until the friend-zone timeline stands, the row
// opens the notice list, which the timeline's notice bar opens later.
//
// Made with ui::ViewController::make<SVFDFindViewController>() (also by class
// name); owned by its tab's navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Label;
}

class SVFDFindViewController : public SVUIViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr const char* kFriendZoneTitle = "朋友圈";

  ~SVFDFindViewController() override;
  std::string className() const override { return "SVFDFindViewController"; }
  void viewDidLoad() override;

  const std::shared_ptr<ui::TableView>& fdTableView() const { return fdTableView_; }
  const std::shared_ptr<ui::Label>& labNewComment() const { return labNewComment_; }
  // The pending count shown (hidden below 1).
  void fzNewMsgNotify(int count);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::TableView> fdTableView_;
  std::shared_ptr<ui::Label> labNewComment_;
};
