#pragma once

// SVCompetitionQueryCell: one competition's entry statistics, each "%d人":
// yesterday's entrants, all entrants, and the students, teachers and parents
// among them. Setting the item already shown does nothing. Main thread only.

#include <memory>
#include <string>

#include "apps/competition/SVCompetitionItem.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"

class SVCompetitionQueryCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SVCompetitionQueryCell";

  std::string className() const override { return "SVCompetitionQueryCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setCompetitionItem(const std::shared_ptr<SVCompetitionItem>& item);
  static std::string stringCountWithNumber(long number);

  const std::shared_ptr<ui::Label>& labelOfYesterdayJoin() const { return labelOfYesterdayJoin_; }
  const std::shared_ptr<ui::Label>& labelOfAmount() const { return labelOfAmount_; }
  const std::shared_ptr<ui::Label>& labelOfStudent() const { return labelOfStudent_; }
  const std::shared_ptr<ui::Label>& labelOfTeacher() const { return labelOfTeacher_; }
  const std::shared_ptr<ui::Label>& labelOfParent() const { return labelOfParent_; }

 private:
  std::weak_ptr<SVCompetitionItem> competitionItem_;
  std::shared_ptr<ui::Label> labelOfYesterdayJoin_, labelOfAmount_, labelOfStudent_, labelOfTeacher_, labelOfParent_;
};
