/*
 * Lays out five caption-over-value columns for one competition's entry counts and fills them when
 * an item is set. The value labels are made once in initWithStyle, which must run before
 * setCompetitionItem, since that writes to them unchecked.
 */
#include "apps/screens/competition/SVCompetitionQueryCell.h"

void SVCompetitionQueryCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const char* const captions[] = {"昨日参赛", "参赛总数", "学生", "老师", "家长"};
  // Paired with captions by index, so both lists must keep the same order: i = 2 puts "学生" at x =
  // 128 and its value in labelOfStudent_.
  std::shared_ptr<ui::Label>* values[] = {&labelOfYesterdayJoin_, &labelOfAmount_, &labelOfStudent_, &labelOfTeacher_,
                                          &labelOfParent_};
  const double width = 64;
  for (int i = 0; i < 5; ++i) {
    auto caption = ui::Label::create(ui::RectMake(width * i, 8, width, 20));
    caption->setFont(ui::Font::systemFont(12));
    caption->setTextColor(ui::Color::gray());
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setText(captions[i]);
    contentView()->addSubview(caption);
    auto value = ui::Label::create(ui::RectMake(width * i, 30, width, 22));
    value->setFont(ui::Font::systemFont(14));
    value->setTextColor(ui::Color::rgb255(51, 129, 227));
    value->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(value);
    *values[i] = value;
  }
}

std::string SVCompetitionQueryCell::stringCountWithNumber(long number) { return std::to_string(number) + "人"; }

void SVCompetitionQueryCell::setCompetitionItem(const std::shared_ptr<SVCompetitionItem>& item) {
  // The item is held weakly: once it is gone, lock() gives null, which equals no real item, and
  // the labels are filled again.
  if (item && competitionItem_.lock() == item) return;
  competitionItem_ = item;
  if (!item) return;
  labelOfYesterdayJoin_->setText(stringCountWithNumber(item->yestNum));
  labelOfAmount_->setText(stringCountWithNumber(item->number));
  labelOfStudent_->setText(stringCountWithNumber(item->studNum));
  labelOfTeacher_->setText(stringCountWithNumber(item->teachNum));
  labelOfParent_->setText(stringCountWithNumber(item->partNum));
}
