#pragma once

// SVCompetitionRankView: the ranking tab of a competition's detail page: the
// members of one class of the member's current school in ranking order. A
// class button ("没有班级" until one is chosen) opens a drop-down of the
// school's classes over the window. Each class's last ranking is cached for
// the view's life: choosing a class shows its cached rows at once, cancels
// the running request and asks again; a reply is filed under the class its
// own user info names, whichever class is shown; a failure keeps the rows.
//
// Made with create(frame, competitionID) by the detail page; its requests go
// through its SVCoDataController and are cancelled when it goes. Main
// thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/competition/SVCoDataController.h"
#include "apps/competition/SVCompetitionScore.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVCompetitionRankView : public ui::View,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public SVRequestControllerDelegate {
 public:
  static constexpr const char* kNoClass = "没有班级";
  using Rows = std::vector<std::shared_ptr<SVCompetitionUserRank>>;
  struct ClassEntry {
    int classID = 0;
    std::string className;
  };

  static std::shared_ptr<SVCompetitionRankView> create(const ui::Rect& frame, int competitionID);
  ~SVCompetitionRankView() override;
  std::string className() const override { return "SVCompetitionRankView"; }

  void refreshCurrentClassRank();
  void detailSchoolWithIndex(int index);
  void requestRankWithClassId(int classId);
  void listBtnClick();
  void schoolListImageShow();
  void schoolListItemClick(int index);
  void schoolListHidden();
  void reloadSchoolData();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  const std::vector<ClassEntry>& classes() const { return classes_; }
  int currentIndex() const { return currentIndex_; }
  const Rows& shownRows() const { return shown_; }
  const std::shared_ptr<ui::Button>& classButton() const { return classButton_; }
  const std::shared_ptr<ui::Button>& arrow() const { return arrow_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The drop-down while open (null when closed).
  const std::shared_ptr<ui::ImageView>& dropDown() const { return dropDown_; }
  const std::shared_ptr<SVCoDataController>& dataController() const { return dataController_; }

 private:
  void build(int competitionID);

  int competitionID_ = 0;
  std::vector<ClassEntry> classes_;
  int currentIndex_ = 0;
  std::map<std::string, std::shared_ptr<Rows>> cache_;
  Rows shown_;
  std::shared_ptr<ui::Button> classButton_, arrow_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> dropDown_;
  std::shared_ptr<ui::View> tapCatcher_;
  std::shared_ptr<SVCoDataController> dataController_;
};
