#pragma once

// SVMSMessageSettingViewController: the message reminder page: two switches,
// "震动提醒" (tag 500) and "声音提醒" (tag 501), each showing and changing one
// reminder flag of the signed-in user's profile row through the me manager,
// stored at once. Without a profile row both show off and a change stores
// nothing.
//
// Made with ui::ViewController::make<SVMSMessageSettingViewController>();
// owned by the navigation controller. Main thread only; nothing is reported.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

namespace ui {
class Control;
}

class SVMSMessageSettingViewController : public SVUIViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
 public:
  static constexpr int kVibrationTag = 500;
  static constexpr int kSoundTag = 501;

  ~SVMSMessageSettingViewController() override;
  std::string className() const override { return "SVMSMessageSettingViewController"; }
  void viewDidLoad() override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The switch's value-changed action: the tag tells the flag.
  void changeValue(ui::Control& sender);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

 private:
  void popBack();

  std::vector<std::string> titles_;
  std::shared_ptr<ui::TableView> tableView_;
  bool vibration_ = false;
  bool sound_ = false;
};
