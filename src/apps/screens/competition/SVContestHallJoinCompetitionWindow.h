#pragma once

// SVContestHallJoinCompetitionWindow: the panel that confirms joining a
// competition, over the dimmed whole window (bars included): the title, the
// period and a start button that tells the attempts left ("开始竞赛 (剩余%d次)",
// or "参赛机会已用完"). Starting with attempts left tells the delegate and
// closes at once; with none left the button does nothing. A touch that ends
// outside the panel slides it out and closes the window.
//
// Made with create(member); the caller sets the delegate (held weakly) and
// adds the window to the key window. Main thread only.

#include <memory>
#include <string>

#include "apps/competition/CompMembersModel.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVContestHallJoinCompetitionWindowDelegate {
 public:
  virtual ~SVContestHallJoinCompetitionWindowDelegate() = default;
  virtual void clickJoinButtonWithData(const std::shared_ptr<CompMembersModel>& member) = 0;
};

class SVContestHallJoinCompetitionWindow : public ui::View {
 public:
  static constexpr double kPanelWidth = 280;
  static constexpr double kAnimationSeconds = 0.25;
  static constexpr const char* kDateFormat = "yyyy.MM.dd HH:mm";

  static std::shared_ptr<SVContestHallJoinCompetitionWindow> create(std::shared_ptr<CompMembersModel> member);
  std::string className() const override { return "SVContestHallJoinCompetitionWindow"; }

  void setDelegate(const std::shared_ptr<SVContestHallJoinCompetitionWindowDelegate>& delegate) { delegate_ = delegate; }
  void joinButtonClicked();
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  // "竞赛时间:<start> - <end>" of two times in ms since 1970, device zone.
  static std::string periodText(long long startMs, long long endMs);

  const std::shared_ptr<CompMembersModel>& model() const { return model_; }
  const std::shared_ptr<ui::ImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& joinButton() const { return joinButton_; }

 private:
  void initWithData(std::shared_ptr<CompMembersModel> member);

  std::shared_ptr<CompMembersModel> model_;
  std::weak_ptr<SVContestHallJoinCompetitionWindowDelegate> delegate_;
  std::shared_ptr<ui::ImageView> backGroundImageView_;
  std::shared_ptr<ui::Label> titleLabel_, timeLabel_;
  std::shared_ptr<ui::Button> joinButton_;
};
