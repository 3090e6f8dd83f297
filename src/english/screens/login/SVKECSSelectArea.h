#pragma once

// SVKECSSelectArea: the module login's city list: the hot cities, then the
// cities by initial letter (EnglishCities), with a search by name whose
// results lie over the list (tag 100). Choosing a city asks the English
// manager for its schools: a list opens SVKECSSelectSchool, a city without
// schools the apply page (SVKECSRisgn) naming it. One school request at a
// time (`enableRequest`); a request that got no reply alerts.
//
// Made with ui::ViewController::make<SVKECSSelectArea>() and pushed by the
// login screen. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "english/login/EnglishCities.h"
#include "english/screens/shell/EnglishService.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"

namespace english {
struct SchoolsResult;
}

class EnglishTitleBar;

class SVKECSSelectArea : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::TextFieldDelegate,
                         public EnglishRowOwner {
 public:
  static constexpr long kResultsTag = 100;
  static constexpr long kSpinnerTag = 101;
  static constexpr const char* kNotOpened =
      "       莱帕英语暂未进入%@，请您致电我们的客服，免费开通莱帕英语，成为我们的%@首位重要用户。";

  std::string className() const override { return "SVKECSSelectArea"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void click();

  // The apply page's message for a city without schools.
  static std::string notOpenedMessage(const std::string& city);

  bool enableRequest() const { return enableRequest_; }
  const std::vector<std::vector<EnglishCities::City>>& dataArray() const { return dataArray_; }
  const std::vector<std::string>& suoyinarray() const { return suoyinarray_; }
  std::shared_ptr<ui::TableView> tableView() const override { return tableView_; }
  const std::shared_ptr<ui::TextField>& searchField() const { return searchField_; }
  std::shared_ptr<ui::TableView> resultsTable();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textField(ui::TextField& field, rt::Range range, const std::string& replacement) override;

 private:
  const std::vector<EnglishCities::City>& rowsOf(ui::TableView& tableView, int section) const;
  void schoolsArrived(const std::string& city, const english::SchoolsResult& result);
  void removeResults();

  bool enableRequest_ = true;
  std::string zonedist_;
  std::vector<std::vector<EnglishCities::City>> dataArray_;
  std::vector<std::string> suoyinarray_;
  std::vector<EnglishCities::City> array5_;
  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::TextField> searchField_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> tishi_;
};
