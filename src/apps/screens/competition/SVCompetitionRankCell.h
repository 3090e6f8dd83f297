#pragma once

// SVCompetitionRankCell: one row of a class ranking: the place (a medal for
// the first three), the avatar, the name, the best score and the time taken
// ("%d秒", "%d分%d秒" or "%d时%d分%d秒"). columnHeader() is the row of column
// captions above the table. Main thread only.

#include <memory>
#include <string>

#include "apps/competition/SVCompetitionScore.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVCompetitionRankCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SVCompetitionRankCell";
  static constexpr int kMedalTag = 101;
  static constexpr double kRowHeight = 44;

  std::string className() const override { return "SVCompetitionRankCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setRankItem(const std::shared_ptr<SVCompetitionUserRank>& item);
  static std::string getTimeStringWithTimeInterval(long long milliseconds);
  // The captions' row, as wide as `width`.
  static std::shared_ptr<ui::View> columnHeader(double width);

  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }
  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

 private:
  std::weak_ptr<SVCompetitionUserRank> rankItem_;
  std::shared_ptr<ui::Label> rankLabel_, nameLabel_, scoreLabel_, timeLabel_;
  std::shared_ptr<ui::ImageView> avatarImageView_;
};
