#pragma once

// SVCompetitionDetailView: the body of a competition's detail tab: the
// member's best score ("%d分", hidden until the first reply) with "分享成绩",
// then the member's classes (a tap opens the class's conversation) and three
// study links ("学习", "练习", "闯关") in the in-app browser. The share button
// is enabled only once a best-score reply has come, so a score is never
// shared before it is known. Sharing to friends or a class goes through the
// contacts picker and sends the score text to each receiver chosen.
//
// Made with create(frame, competitionID) by the detail page; it finds its
// page through its superviews when it pushes one. Its requests go through
// its SVCoDataController and are cancelled when it goes. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "apps/competition/SVCoDataController.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVModelClassInfos;

class SVCompetitionDetailView : public ui::View,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::ActionSheetDelegate,
                                public SVRequestControllerDelegate {
 public:
  static constexpr const char* kShareToFriends = "分享至莱帕好友";
  static constexpr const char* kShareToCircle = "分享至莱帕班级圈";
  static constexpr double kRowHeight = 96;
  static constexpr int kScrollTag = 101;

  static std::shared_ptr<SVCompetitionDetailView> create(const ui::Rect& frame, int competitionID);
  ~SVCompetitionDetailView() override;
  std::string className() const override { return "SVCompetitionDetailView"; }

  void requestOfMyBestScore();
  void sharFriendQuanButtonClick();
  void showBottomSheetMenus();
  void quictChat(int index);
  void externFunctionClick(int tag);
  // The texts shared to friends and classes, and to the class circle.
  static std::string shareText(int score);
  static std::string circleText(int score);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  int bestScore() const { return bestScore_; }
  bool hasBestScore() const { return hasBestScore_; }
  const std::shared_ptr<ui::Button>& scoreBadge() const { return scoreBadge_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVCoDataController>& dataController() const { return dataController_; }

 private:
  void build(int competitionID);
  void configureView(const std::shared_ptr<ui::View>& content, int row, int section);
  std::shared_ptr<ui::Button> makeItem(double width, int index, const std::string& title);

  int competitionID_ = 0;
  int bestScore_ = 0;
  bool hasBestScore_ = false;
  std::shared_ptr<SVModelClassInfos> classes_;
  std::shared_ptr<ui::Button> scoreBadge_, shareButton_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVCoDataController> dataController_;
};
