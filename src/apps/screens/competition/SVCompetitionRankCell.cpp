/*
 * Builds one ranking row and the caption row that stands above the table, both from the same label
 * helper and the same column positions. initWithStyle makes the subviews once; setRankItem then
 * fills them and may run many times on a reused cell, so it first undoes what the previous place
 * left behind.
 */
#include "apps/screens/competition/SVCompetitionRankCell.h"

#include "common/photo/AvatarImage.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/ui/graphics/Image.h"

namespace {

constexpr const char* kRankDefaultAvatar = "svfz_icon_header";

std::shared_ptr<ui::Label> rankCellLabel(const ui::Rect& frame, double size,
                                         ui::TextAlignment alignment = ui::TextAlignment::Center) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(ui::Color::rgb255(51, 51, 51));
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

void SVCompetitionRankCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  // The columns run 5–45 for the place, 50–82 for the avatar, 88–190 for the name, 190–230 for the
  // score and 230–315 for the time. columnHeader() repeats these positions as literals, so a moved
  // column has to be changed in both.
  rankLabel_ = rankCellLabel(ui::RectMake(5, 7, 40, 30), 14);
  contentView()->addSubview(rankLabel_);
  avatarImageView_ = ui::ImageView::create(nullptr);
  avatarImageView_->setFrame(ui::RectMake(50, 6, 32, 32));
  avatarImageView_->layer().setCornerRadius(6);
  // Without clipping, the picture would be drawn over the rounded corners.
  avatarImageView_->setClipsToBounds(true);
  contentView()->addSubview(avatarImageView_);
  nameLabel_ = rankCellLabel(ui::RectMake(88, 7, 102, 30), 14, ui::TextAlignment::Left);
  contentView()->addSubview(nameLabel_);
  scoreLabel_ = rankCellLabel(ui::RectMake(190, 7, 40, 30), 14);
  contentView()->addSubview(scoreLabel_);
  timeLabel_ = rankCellLabel(ui::RectMake(230, 7, 85, 30), 12);
  contentView()->addSubview(timeLabel_);
}

std::string SVCompetitionRankCell::getTimeStringWithTimeInterval(long long milliseconds) {
  return SVCommonServe::getStringTimeWithTimeStamp(milliseconds, 0);
}

std::shared_ptr<ui::View> SVCompetitionRankCell::columnHeader(double width) {
  auto header = ui::View::make(ui::RectMake(0, 0, width, 30));
  header->setBackgroundColor(ui::Color::white(0.96));
  const std::pair<ui::Rect, const char*> columns[] = {{ui::RectMake(5, 0, 40, 30), "排名"},
                                                      {ui::RectMake(88, 0, 102, 30), "姓名"},
                                                      {ui::RectMake(190, 0, 40, 30), "成绩"},
                                                      {ui::RectMake(230, 0, 85, 30), "用时"}};
  for (const auto& [frame, caption] : columns) {
    // The name column is recognised by its x of 88, the literal used in the table above. If that
    // column moves, this test must move with it, or the caption is centred over left-aligned
    // names.
    auto label = rankCellLabel(frame, 12, frame.minX() == 88 ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    label->setText(caption);
    header->addSubview(label);
  }
  return header;
}

void SVCompetitionRankCell::setRankItem(const std::shared_ptr<SVCompetitionUserRank>& item) {
  rankItem_ = item;
  // A reused cell that last showed place 1 would otherwise keep its medal when it shows place 8.
  if (auto medal = rankLabel_->viewWithTag(kMedalTag)) medal->removeFromSuperview();
  rankLabel_->setBackgroundColor(ui::Color::clear());
  if (!item) return;
  rankLabel_->setText(std::to_string(item->rank));
  AvatarImage::load(avatarImageView_, item->avatar.value_or(""), kRankDefaultAvatar);
  nameLabel_->setText(item->userName.value_or(""));
  scoreLabel_->setText(std::to_string(item->highScore));
  timeLabel_->setText(getTimeStringWithTimeInterval(item->time));
  static const char* const medals[] = {"SVCompetitionRankgolden.png", "SVCompetitionRanksilver.png",
                                       "SVCompetitionRankCopper.png"};
  // Places 1 to 3 map to medals 0 to 2. The lower bound also keeps a place of 0 or less from
  // indexing before the array. The number set above is blanked so that it does not show behind the
  // medal.
  if (item->rank >= 1 && item->rank <= 3) {
    rankLabel_->setText("");
    auto medal = ui::ImageView::create(ui::Image::named(medals[item->rank - 1]));
    // Centres the 21-point medal: in the 40 by 30 label it lands at x = 20 - 10.5 = 9.5 and y = 15
    // - 10.5 = 4.5.
    medal->setFrame(ui::RectMake(rankLabel_->bounds().width() / 2 - 10.5, rankLabel_->bounds().height() / 2 - 10.5, 21, 21));
    // The tag is how the next setRankItem call finds this medal and removes it.
    medal->setTag(kMedalTag);
    rankLabel_->addSubview(medal);
  }
}
