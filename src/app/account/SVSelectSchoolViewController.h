#pragma once

// SVSelectSchoolViewController: the list of the signed-in user's schools (as
// the per-user school archive keeps them) from which the user picks the one
// the school-dependent pages work on. The choice goes into the per-user
// settings ("svSchoolName", "svSchoolId", "svSchoolAvatar", "svSchoolMaster",
// "svSchoolAreaCode", "svSchoolPhone", "csSchollClassList", and the row as
// "selectSchoolIndex"); a value the school lacks leaves the earlier one.
// Choosing raises "SELECT_SCHOOL", on which the root screen closes the list.
//
// Type 1 is shown right after a login and has no way back; type 2 comes from
// the settings page with a back button. Opening it without a stored choice
// stores the first school at once.
//
// Made by create() (then setType), or by its typed name
// (SchoolChooserInputs::kScreen, its type among the inputs); owned by the
// navigation controller that shows it. Main thread only; nothing fails (an empty list shows an empty
// table and stores nothing).

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/SchoolChooserInputs.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

class SVModelSchool;

class SVSelectSchoolViewController : public SVUIViewController,
                                     public SchoolChooserInputs,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr int kTypeAfterLogin = kAfterLogin;
  static constexpr int kTypeFromSettings = kFromSettings;
  static constexpr const char* kCellIdentifier = "schoolTableCell";
  static constexpr const char* kSelectSchoolIndexKey = "selectSchoolIndex";
  static constexpr double kRowHeight = 44;

  static std::shared_ptr<SVSelectSchoolViewController> create() { return make<SVSelectSchoolViewController>(); }
  std::string className() const override { return "SVSelectSchoolViewController"; }

  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setType(int chooserType) { type = chooserType; }

  // Writes the school's values into the settings and saves them.
  void storeDataWithSchool(const SVModelSchool& school);
  // The same for the school at `row`; nothing for an empty list.
  void storeDataWithIndex(int row);
  void clickLeftButton();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void willDisplayCell(ui::TableView& tableView, const std::shared_ptr<ui::TableViewCell>& cell,
                       const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<std::shared_ptr<SVModelSchool>>& schoolArray() const { return schoolArray_; }
  int selectIndex() const { return selectIndex_; }
  const std::shared_ptr<ui::TableView>& schoolTableView() const { return schoolTableView_; }
  // The cell configured last.
  const std::shared_ptr<ui::TableViewCell>& cell() const { return cell_; }

 private:
  void readSchools();
  void buildTable();

  std::vector<std::shared_ptr<SVModelSchool>> schoolArray_;
  int selectIndex_ = 0;
  std::shared_ptr<ui::TableView> schoolTableView_;
  std::shared_ptr<ui::TableViewCell> cell_;
};
