#pragma once

// SVMSclassMemberCell: one row of the class and group member list
// ("groupmembercell"): the avatar (10, 5, 40, 40), the name (64, 5, 177, 40)
// and the role label (242, 14, 58, 21). The list fills and decorates it.
//
// Made with ui::TableViewCell::make<SVMSclassMemberCell>(style, id); owned by
// its table. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
namespace ui {
class Label;
}

class SVMSclassMemberCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "groupmembercell";

  std::string className() const override { return "SVMSclassMemberCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<SVFZPhotoView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& rolelabel() const { return rolelabel_; }

 private:
  std::shared_ptr<SVFZPhotoView> avatarImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> rolelabel_;
};
