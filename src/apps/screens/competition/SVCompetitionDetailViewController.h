#pragma once

// SVCompetitionDetailViewController: "竞赛查询", one competition's page: its
// avatar, title, period ("活动时间:..."), "有%d人参赛" and the start button
// "开始竞赛（还剩%d次机会）"; under three tabs the detail body
// (SVCompetitionDetailView) or the class ranking (SVCompetitionRankView).
// Each appearance asks again for the best score and the current class's
// ranking and shows the attempts left again. Starting with none left shows
// "参赛次数用尽"; otherwise the quiz opens in the in-app browser, which
// counts the attempt when the quiz reports its result. The period is asked
// for when the opener gave none.
//
// Made by its typed name (CompetitionDetailInputs::kScreen). Its request
// goes through its SVCoDataController, cancelled when the page goes. Main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "apps/competition/SVCoDataController.h"
#include "apps/screens/competition/CompetitionScreenInputs.h"
#include "apps/screens/competition/SVCompetitionDetailView.h"
#include "apps/screens/competition/SVCompetitionRankView.h"
#include "common/base/SVUIViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVCompetitionDetailViewController : public SVUIViewController,
                                          public SVRequestControllerDelegate,
                                          public CompetitionDetailInputs {
 public:
  static constexpr const char* kTitle = "竞赛查询";
  static constexpr int kDetailTab = 1;
  static constexpr int kRankTab = 2;
  static constexpr int kTopicTab = 3;
  // The class-circle topic of the competition's testimonials.
  static constexpr const char* kTestimonialsTopic = "#安全知识竞赛参赛感言#";

  ~SVCompetitionDetailViewController() override;
  std::string className() const override { return "SVCompetitionDetailViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // "活动时间:<yy年MM月dd日> 至 <yy年MM月dd日> 每天<begin>-<end>", dates in ms since 1970.
  static std::string competitionActivityTimeFormatWithBeginDay(long long beginDay, long long endDay,
                                                               const std::string& beginTime,
                                                               const std::string& endTime);
  void switchAction(int tag);
  void selectSwitch(int tag);
  void showContentWithTag(int tag);
  void beginCompetitionAction();
  void backNav();

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& activityTimeLabel() const { return activityTimeLabel_; }
  const std::shared_ptr<ui::Label>& presentAmountLabel() const { return presentAmountLabel_; }
  const std::shared_ptr<ui::Button>& beginCompetitionButton() const { return beginCompetitionButton_; }
  const std::shared_ptr<ui::View>& switchBackgroundView() const { return switchBackgroundView_; }
  const std::shared_ptr<ui::View>& contentBackgroundView() const { return contentBackgroundView_; }
  const std::shared_ptr<SVCompetitionDetailView>& detailView() const { return detailView_; }
  const std::shared_ptr<SVCompetitionRankView>& rankView() const { return rankView_; }
  const std::shared_ptr<SVCoDataController>& dataController() const { return dataController_; }

 private:
  void showAttemptsLeft();

  std::shared_ptr<SVCoDataController> dataController_;
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::Label> titleLabel_, activityTimeLabel_, presentAmountLabel_;
  std::shared_ptr<ui::Button> beginCompetitionButton_;
  std::shared_ptr<ui::View> switchBackgroundView_, contentBackgroundView_;
  std::shared_ptr<SVCompetitionDetailView> detailView_;
  std::shared_ptr<SVCompetitionRankView> rankView_;
};
