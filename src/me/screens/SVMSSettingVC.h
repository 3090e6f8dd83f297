#pragma once

// SVMSSettingVC: the me screen, the fifth tab's screen: the signed-in user's
// card (avatar, name, "莱帕号:<id>") over a short menu: school switching,
// the user's own albums and favourites, and the settings list. The card
// opens the profile editor; the table is read again from the stored profile
// each time the tab comes into view, so a change made in the editor shows at
// once.
//
// Made with ui::ViewController::make<SVMSSettingVC>() by the root screen;
// owned by its tab's navigation controller. Main thread only; it reads the
// profile through the me manager and has no failure of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

class SVMSSettingVC : public SVUIViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  struct Row {
    std::string title;
    std::string icon;
  };
  static constexpr double kCardHeight = 87;
  static constexpr double kRowHeight = 43;
  static constexpr const char* kAvatarPlaceholder = "svfz_icon_header";
  static constexpr const char* kIdFormat = "莱帕号:";

  std::string className() const override { return "SVMSSettingVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<std::vector<Row>>& titleArray() const { return titleArray_; }
  const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::TableViewCell> cardCell(ui::TableView& tableView);
  void push(const std::shared_ptr<ui::ViewController>& screen);

  std::vector<std::vector<Row>> titleArray_;
  std::shared_ptr<ui::TableView> mainTableView_;
};
