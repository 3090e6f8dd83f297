#pragma once

// SVCompetitionQueryViewController: "竞赛查询" of the member's school: the
// school's name, then one section per competition (its name over its entry
// statistics); a row opens the competition's detail page. The list is asked
// for once; "nothing.png" shows exactly while the list is empty, also after
// a failure, which keeps the list.
//
// Made by its typed name (CompetitionQueryInputs::kScreen). Its request goes
// through its SVCoDataController, cancelled when the page goes. Main thread
// only.

#include <memory>
#include <string>
#include <vector>

#include "apps/competition/SVCoDataController.h"
#include "apps/competition/SVCompetitionItem.h"
#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVCompetitionQueryViewController : public SVUIViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public SVRequestControllerDelegate,
                                         public CompetitionQueryInputs {
 public:
  static constexpr const char* kTitle = "竞赛查询";

  ~SVCompetitionQueryViewController() override;
  std::string className() const override { return "SVCompetitionQueryViewController"; }
  void init() override;
  void viewDidLoad() override;

  void sendHttpRequest();
  void doNav();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  const std::vector<std::shared_ptr<SVCompetitionItem>>& competitions() const { return competitions_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& emptyImageView() const { return emptyImageView_; }
  const std::shared_ptr<ui::Label>& schoolLabel() const { return schoolLabel_; }

 private:
  std::vector<std::shared_ptr<SVCompetitionItem>> competitions_;
  std::shared_ptr<SVCoDataController> dataController_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> emptyImageView_;
  std::shared_ptr<ui::Label> schoolLabel_;
};
