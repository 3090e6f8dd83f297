#pragma once

// SVMSClassTableCell: one row of the class list: the avatar (10, 6.5, 40, 40),
// the name (60, 0, 250, 30), the people icon (60, 30, 15, 15) and the member
// count (80, 30, 100, 15). The list fills it.
//
// Made with ui::TableViewCell::make<SVMSClassTableCell>(style, id); owned by
// its table. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVMSClassTableCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "Cell";

  std::string className() const override { return "SVMSClassTableCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<SVFZPhotoView>& avatarImage() const { return avatarImage_; }
  const std::shared_ptr<ui::Label>& classNameLabel() const { return className_; }
  const std::shared_ptr<ui::Label>& memberCount() const { return memberCount_; }
  const std::shared_ptr<ui::ImageView>& peopleIcon() const { return peopleIcon_; }

 private:
  std::shared_ptr<SVFZPhotoView> avatarImage_;
  std::shared_ptr<ui::Label> className_;
  std::shared_ptr<ui::Label> memberCount_;
  std::shared_ptr<ui::ImageView> peopleIcon_;
};
