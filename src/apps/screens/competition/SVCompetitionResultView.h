#pragma once

// SVCompetitionResultView: the panel shown over the whole window when a
// competition attempt ends. It shows the attempt's score and time; when the
// attempt lifted the member above another member, both of them (the member
// from the stored profile, the other from the result) with the marker that the
// attempt beat the member's best score on record; otherwise a panel that says
// nobody was overtaken. Below, the attempts left and, from 60 points (the
// lowest grade of a certificate), that a score certificate was earned. "查看错题" and "返回" tell the delegate
// (button 1) and close the panel; from 60 points "晒证书" posts the certificate
// to the friend zone (the reply is not read).
//
// Made with ui::View::make<SVCompetitionResultView>(frame); set the item
// before the result (the attempts text reads the item's id). The delegate is
// held weakly. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "apps/competition/SVCompetitionItem.h"
#include "apps/competition/SVCompetitionResult.h"
#include "common/web/CompetitionService.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVCompetitionResultView : public ui::View {
 public:
  static constexpr int kMarkerTag = 11;
  static constexpr double kPanelWidth = 280;
  static constexpr double kPanelHeight = 330;

  std::string className() const override { return "SVCompetitionResultView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setCompetitionItem(SVCompetitionItem item) { competitionItem_ = std::move(item); }
  const SVCompetitionItem& competitionItem() const { return competitionItem_; }
  // Shows the result; the same result again changes nothing.
  void setCompetitionResult(const SVCompetitionResult& result);
  const std::optional<SVCompetitionResult>& competitionResult() const { return competitionResult_; }
  void setDelegate(std::weak_ptr<SVCompetitionResultViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void showErrorButtonClick();
  void detailErrorButtonClick();
  void tellHeClick();
  // Posts the certificate from 60 points on; nothing below.
  void publishShuoShuoWithCredential();

  // The grade of a score from 60 points on ("成绩合格" ... "成绩非常优秀"),
  // nothing below.
  static std::optional<std::string> certificateGrade(int score);
  // The certificate picture's address for the school, member, competition and
  // grade on the client's web host, each value percent-escaped as UTF-8.
  static std::string certificateAddress(const std::string& school, const std::string& member,
                                        const std::string& competition, const std::string& grade);

  const std::shared_ptr<ui::View>& panView() const { return panView_; }
  const std::shared_ptr<ui::View>& upView() const { return upView_; }
  const std::shared_ptr<ui::View>& downView() const { return downView_; }
  const std::shared_ptr<ui::View>& notUpView() const { return notUpView_; }
  const std::shared_ptr<ui::Label>& myScoreLabel() const { return myScoreLabel_; }
  const std::shared_ptr<ui::Label>& myTimeLabel() const { return myTimeLabel_; }
  const std::shared_ptr<ui::Label>& myChanceLabel() const { return myChanceLabel_; }
  const std::shared_ptr<ui::Label>& upUserNameLabel() const { return upUserNameLabel_; }
  const std::shared_ptr<ui::Label>& upScoreLabel() const { return upScoreLabel_; }
  const std::shared_ptr<ui::Label>& downUserNameLabel() const { return downUserNameLabel_; }
  const std::shared_ptr<ui::Label>& downScoreLabel() const { return downScoreLabel_; }
  const std::shared_ptr<ui::Label>& downTimeLabel() const { return downTimeLabel_; }
  const std::shared_ptr<ui::Button>& publishButton() const { return publishButton_; }

 private:
  struct MemberRow {
    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::ImageView> avatar;
    std::shared_ptr<ui::Label> name, score, time;
    std::shared_ptr<ui::Button> rank;
  };
  MemberRow makeMemberRow(double y, const std::string& caption);
  std::shared_ptr<ui::Button> makeButton(const std::string& title, const ui::Rect& frame, void (SVCompetitionResultView::*action)());
  void close();

  SVCompetitionItem competitionItem_;
  std::optional<SVCompetitionResult> competitionResult_;
  std::weak_ptr<SVCompetitionResultViewDelegate> delegate_;

  std::shared_ptr<ui::View> panView_, upView_, downView_, notUpView_;
  std::shared_ptr<ui::Label> myScoreLabel_, myTimeLabel_, myChanceLabel_;
  std::shared_ptr<ui::ImageView> upUserAvatarImageView_, downUserAvatarImageView_;
  std::shared_ptr<ui::Label> upUserNameLabel_, upScoreLabel_, upTimeLabel_;
  std::shared_ptr<ui::Label> downUserNameLabel_, downScoreLabel_, downTimeLabel_;
  std::shared_ptr<ui::Button> upUserRankButton_, downUserRankButton_;
  std::shared_ptr<ui::Button> showErrorButton_, detailErrorButton_, tellHeButton_, publishButton_;
};
