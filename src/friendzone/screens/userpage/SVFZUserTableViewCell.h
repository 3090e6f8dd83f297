#pragma once

// SVFZUserTableViewCell: one day of a user's post page: the day on the left
// ("今天", "昨天", or the day number over the month's name) and on the right
// the day's posts stacked as tiles (text, a picture mosaic with "共%d张",
// a link or a voice note). A tap on a tile opens the post (the photo pager
// for a picture post, else its detail) on the screen's navigation stack,
// paging through every post of the page.
//
// Owned by its table. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class Label;
}

class SVFZUserTableViewCell : public ui::TableViewCell {
 public:
  using Group = std::vector<std::shared_ptr<SVFZContentModel>>;
  static constexpr const char* kReuseIdentifier = "SVFZUserTableViewCell";
  static constexpr double kLeftWidth = 70;
  static constexpr double kRightWidth = 250;
  static constexpr double kTextWidth = 233;
  static constexpr double kTextMaxHeight = 45;
  static constexpr double kPictureStep = 92;
  static constexpr double kResourceWidth = 240;
  // The row is the day's content height + this.
  static constexpr double kRowExtra = 20;

  std::string className() const override { return "SVFZUserTableViewCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // The day's content height (the row adds kRowExtra).
  static double sizeOfModelsForView(const Group& models);

  void setModels(const Group& models);
  const Group& models() const { return models_; }
  void setAllModels(std::shared_ptr<const std::vector<Group>> allModels) { allModels_ = std::move(allModels); }
  // The tap on tile `tag`.
  void onTouch(int tag);

  const std::shared_ptr<ui::View>& leftView() const { return leftView_; }
  const std::shared_ptr<ui::View>& rightView() const { return rightView_; }
  const std::shared_ptr<ui::Label>& labelDay() const { return labelDay_; }
  const std::shared_ptr<ui::Label>& labelMonth() const { return labelMonth_; }

 private:
  void setInfo();
  void setMsg();

  Group models_;
  std::shared_ptr<const std::vector<Group>> allModels_;  // the page's day groups
  std::shared_ptr<ui::View> leftView_;
  std::shared_ptr<ui::View> rightView_;
  std::shared_ptr<ui::Label> labelDay_;
  std::shared_ptr<ui::Label> labelMonth_;
};
