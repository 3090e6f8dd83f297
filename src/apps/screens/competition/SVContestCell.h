#pragma once

// SVContestCell: one competition row of the hall, 60 points high: the icon,
// the title, "%@人参赛", "成绩最高: %@分" and the "参赛" button, which opens
// the join window over the key window; confirming there opens the quiz page
// from the screen that shows the row. The member is the hall's (held
// weakly). Main thread only.

#include <memory>
#include <string>

#include "apps/competition/CompMembersModel.h"
#include "apps/screens/competition/SVContestHallJoinCompetitionWindow.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVContestCell : public ui::TableViewCell, public SVContestHallJoinCompetitionWindowDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "contestCell";
  static constexpr const char* kPlaceholder = "appCenter_defaultIcon@2x.png";

  std::string className() const override { return "SVContestCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void bindCellWithData(const std::shared_ptr<CompMembersModel>& member);
  void clickButton();
  void clickJoinButtonWithData(const std::shared_ptr<CompMembersModel>& member) override;

  // The participants and best-score texts of a member (0 while unknown).
  static std::string peopleText(const CompMembersModel& member);
  static std::string highScoreText(const CompMembersModel& member);

  const std::shared_ptr<ui::ImageView>& HeadImageView() const { return HeadImageView_; }
  const std::shared_ptr<ui::Label>& contestName() const { return contestName_; }
  const std::shared_ptr<ui::Label>& contestPeopleCount() const { return contestPeopleCount_; }
  const std::shared_ptr<ui::Label>& contestHightScore() const { return contestHightScore_; }
  const std::shared_ptr<ui::Button>& joinButton() const { return joinButton_; }
  std::shared_ptr<CompMembersModel> member() const { return member_.lock(); }

 private:
  std::weak_ptr<CompMembersModel> member_;
  std::shared_ptr<ui::ImageView> HeadImageView_;
  std::shared_ptr<ui::Label> contestName_, contestPeopleCount_, contestHightScore_;
  std::shared_ptr<ui::Button> joinButton_;
};
