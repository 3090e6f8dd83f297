#pragma once

// SVCSMapSetting: "定位设置": three switches (safe-range messages, safety
// alarms, invisibility) kept in the signed-in user's map-settings file. The
// first opening without a file writes and applies the defaults (all off, so
// auto-send starts); toggles are only kept when the user leaves with "返回"
// and answers "保存", which writes the file and applies every value at once.
//
// The file and the location singleton are ChildLocationManager's. Made with
// ui::ViewController::make (also by class name); owned by its navigation
// controller. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"

class SVCSMapSetting : public SVUIViewController,
                       public MapSettingInputs,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::AlertViewDelegate {
 public:
  static constexpr const char* kSaveQuestion = "设置已修改,是否保存设置";

  std::string className() const override { return "SVCSMapSetting"; }
  void viewDidLoad() override;

  // "返回": asks to save when a value changed, else leaves.
  void back();
  // Opens the child binding picker to release bound children (the button
  // under the rows).
  void relationshipSetting();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  // Rows are never deleted.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::shared_ptr<ui::Button>& releaseButton() const { return releaseButton_; }
  const rt::Json& userSetting() const { return userSetting_; }

 private:
  void leave();

  rt::Json userSetting_ = rt::Json::object();
  rt::Json setting_ = rt::Json::object();
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::AlertView> saveAlert_;
  std::shared_ptr<ui::Button> releaseButton_;
};
