#pragma once

// SVGropDetailInfoCell: the row of a group (or class) in the group lists: its
// picture, name, member count and favourite count with their icons. Filled by
// the list that owns it; no behaviour of its own.
//
// Made with create(identifier); owned by its table. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVGropDetailInfoCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<SVGropDetailInfoCell> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SVGropDetailInfoCell"; }

  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& groupNameLabel() const { return groupNameLabel_; }
  const std::shared_ptr<ui::Label>& groupMembersCount() const { return groupMembersCount_; }
  const std::shared_ptr<ui::Label>& favCount() const { return favCount_; }
  const std::shared_ptr<ui::ImageView>& groupMembersImageView() const { return groupMembersImageView_; }
  const std::shared_ptr<ui::ImageView>& groupFavImageView() const { return groupFavImageView_; }

 private:
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> groupNameLabel_;
  std::shared_ptr<ui::Label> groupMembersCount_;
  std::shared_ptr<ui::Label> favCount_;
  std::shared_ptr<ui::ImageView> groupMembersImageView_;
  std::shared_ptr<ui::ImageView> groupFavImageView_;
};
