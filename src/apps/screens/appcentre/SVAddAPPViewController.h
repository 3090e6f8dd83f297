#pragma once

// SVAddAPPViewController: "更多", the back end's app catalogue, ten apps a
// page (request 114), one SVMDAddAppCell a row. The header pull starts again
// from page 1; the footer pull asks for the page after the last one loaded.
// `page` moves on only when a page arrives with apps: a failed or empty later
// page leaves it, so the next pull asks for the same page again and no page
// is skipped. An empty later page shows the end-of-list footer.
//
// The rows' buttons ask the desk to add or remove an app; the desk answers
// with "svMainAppAddNewAppSuccessed" (a DeskEditOutcome), shown here as a
// short message before the rows look themselves up in the desk store again.
//
// Made with ui::ViewController::make<SVAddAPPViewController>(); the desk sets
// userId and pushes it. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/desk/People.h"
#include "apps/screens/appcentre/SVMDAddAppCellDelegate.h"
#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "platform/ui/scroll/TableView.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVMDAppCenterDataControloler;
namespace rt {
struct Notification;
}

class SVAddAPPViewController : public SVUIViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public SVFZEGOTableViewDelegate,
                               public SVRequestControllerDelegate,
                               public SVMDAddAppCellDelegate {
 public:
  static constexpr const char* kClassName = "SVAddAPPViewController";
  static constexpr const char* kTitle = "更多";
  static constexpr const char* kLoading = "加载中...";
  static constexpr const char* kOutcomeNotification = "svMainAppAddNewAppSuccessed";
  static constexpr double kRowHeight = 53;

  ~SVAddAPPViewController() override;
  std::string className() const override { return kClassName; }
  void init() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void downRequest();
  void upRequest();
  void doBackNavigation();
  void addNewAppSuccessed(const rt::Notification& notification);
  // The text shown for an outcome of the desk.
  static std::string outcomeText(const std::string& outcome);

  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void clickOpenApp(const People& entry) override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::string userId;
  const std::vector<std::shared_ptr<People>>& dataArray() const { return dataArray_; }
  // The last page loaded with apps (from 1).
  int page() const { return page_; }
  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVMDAppCenterDataControloler>& doRequest() const { return doRequest_; }

 private:
  std::vector<std::shared_ptr<People>> dataArray_;
  int page_ = 1;
  std::shared_ptr<SVMDAppCenterDataControloler> doRequest_;
  std::shared_ptr<SVFZEGOTableView> tableView_;
};
