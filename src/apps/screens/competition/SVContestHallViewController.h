#pragma once

// SVContestHallViewController: "竞赛大厅", the entry of the knowledge
// competitions: a banner carousel over the competitions of the member's area
// and school, grouped in sections ("   <group>"), each row a SVContestCell.
// A load asks for the groups and the banners, then, once the groups are
// there, for their best scores, which it merges into the rows (a later entry
// for the same competition wins). The wait panel stays up until the scores
// or any failure; a failure keeps what the table showed. A row opens the
// competition's detail page, a banner its page in the in-app browser.
//
// Made by its typed name (CompetitionHallInputs::kScreen). Its requests go
// through its SVContestDataController and are cancelled when it disappears.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "apps/competition/SVContestDataController.h"
#include "apps/competition/SVModelContest.h"
#include "apps/competition/SVModelContestScroll.h"
#include "apps/competition/SVModelHightSoce.h"
#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "common/widgets/SVCycleScrollView.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVContestHallViewController : public SVUIViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public SVFZEGOTableViewDelegate,
                                    public SVCycleScrollViewDelegate,
                                    public SVRequestControllerDelegate,
                                    public CompetitionHallInputs {
 public:
  static constexpr const char* kTitle = "竞赛大厅";
  static constexpr double kRowHeight = 60;
  static constexpr double kHeaderHeight = 24;

  std::string className() const override { return "SVContestHallViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void sendRequest();
  void sendGetHightScoreRequests();
  void setTableItem();
  void reloadPoster(const SVModelContestScrolls& banners);
  void BackNav();

  // Tables, pull to refresh, banners, replies.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  void clickadvertisementWithIndex(int index) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  const std::shared_ptr<SVContestDataController>& dataControl() const { return dataControl_; }
  const std::shared_ptr<SVModelContests>& dataSources() const { return dataSources_; }
  const std::shared_ptr<SVModelContestScrolls>& dataScroll() const { return dataScroll_; }
  const std::shared_ptr<SVModelHightSoces>& dataHight() const { return dataHight_; }
  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVCycleScrollView>& carousel() const { return carousel_; }

 private:
  std::shared_ptr<SVModelContest> groupAt(int section) const;
  std::shared_ptr<CompMembersModel> memberAt(const ui::IndexPath& indexPath) const;

  std::shared_ptr<SVContestDataController> dataControl_;
  std::shared_ptr<SVModelContests> dataSources_;
  std::shared_ptr<SVModelContestScrolls> dataScroll_;
  std::shared_ptr<SVModelHightSoces> dataHight_;
  std::shared_ptr<SVFZEGOTableView> tableView_;
  std::shared_ptr<SVCycleScrollView> carousel_;
};
