#pragma once

// SVURPublicCodeSearchController: the search of public accounts (searchType
// 0; pubType 1 service, 2 subscription, 3 both) or groups (any other
// searchType). Each time it shows it asks the recommended list ("推荐<kind>"
// or "推荐群": 42 with the kind code and no keyword, page 1 of 50; or 16, the
// first ten groups of the user's school, nothing without a school); the
// search button sends a keyword search (42 with "KeyWord", or 15 with the
// text and a page of 50) whose reply fills the results ("搜索结果:"). A row
// of either list opens the detail page of the account ("公众号", type 8) or
// group ("群详情", type 3) by class name. An empty account reply to a keyword
// that is not all digits writes "无结果" into the results; failures show
// nothing and leave an empty result list.
//
// Made with ui::ViewController::make<SVURPublicCodeSearchController>(); the
// opener sets the title, searchType and pubType and pushes it. Main thread
// only; the data controller holds it weakly and is cancelled when it goes.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/navigation/PublicSearchInputs.h"
#include "relations/screens/contacts/SVURSearchBar.h"
#include "relations/screens/contacts/SVURSearchDisplayController.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;
namespace ui {
class Label;
}

class SVURPublicCodeSearchController : public SVUIViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public SVRequestControllerDelegate,
                                       public SVURSearchDisplayControllerDelegate,
                                       public PublicSearchInputs {
 public:
  static inline const std::string kClassName = kScreen.className();
  static constexpr const char* kNoResult = "无结果";
  static constexpr double kRowHeight = 67;
  static constexpr double kHeaderHeight = 20;
  static constexpr int kAccountPageSize = 50;
  static constexpr int kGroupPageSize = 10;

  ~SVURPublicCodeSearchController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // YES when every character is an ASCII digit (the empty text included).
  static bool isNumber(const std::string& text);
  void searchWithKeyWord(const std::string& keyWord) override;
  bool noResult() const { return noResult_; }
  void setNoResult(bool noResult);

  // A reply (or failure) to the searches sent since the last keyword search has come.
  bool getResultsByKey() const { return getResultsByKey_; }
  const std::string& selfTitle() const { return selfTitle_; }
  int searchKeyCode() const { return searchKeyCode_; }
  const std::shared_ptr<SVModels>& models() const { return models_; }
  const std::shared_ptr<SVURContactDatasController>& datasController() const { return datasController_; }
  const std::shared_ptr<SVModels>& defaultModels() const { return defaultModels_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<SVURSearchDisplayController>& searchDisplay() const { return searchDisplay_; }
  // The label over the results that says "无结果".
  const std::shared_ptr<ui::Label>& noResultLabel() const { return noResultLabel_; }

  // Main table: the recommended list.
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Results table (through the search overlay).
  int numberOfSectionsInSearchTableView(ui::TableView& table) override;
  double searchTableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> searchTableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  int searchTableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  double searchTableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> searchTableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& path) override;
  void searchTableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void starShow() override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void loadTitleStringAndSearchKey();
  void back();
  void reloadResults();
  void blankResultLabels();
  std::shared_ptr<SVModels> emptyList(bool accounts) const;
  std::shared_ptr<ui::TableViewCell> cellFor(ui::TableView& table, const std::shared_ptr<SVModels>& list, int row);
  void open(const std::shared_ptr<SVModels>& list, int row);

  bool noResult_ = false;
  std::string selfTitle_;
  int searchKeyCode_ = 0;
  int page_ = 1;
  bool getResultsByKey_ = false;
  bool getResultByIdSucess_ = false;
  std::shared_ptr<SVURContactDatasController> datasController_;
  std::shared_ptr<SVModels> models_;
  std::shared_ptr<SVModels> defaultModels_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::shared_ptr<SVURSearchDisplayController> searchDisplay_;
  std::shared_ptr<ui::Label> noResultLabel_;
};
