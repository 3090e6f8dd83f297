#pragma once

// SVPhotoListCell: one album row: the cover (40 x 40, placeholder while the
// album has none), the name and "<n>张". Main thread only.

#include <memory>

#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
class SVPohtoList;
namespace ui {
class Label;
}

class SVPhotoListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell";
  static constexpr const char* kPlaceholder = "classzone_Photo_placeholder_small@2x";

  std::string className() const override { return "SVPhotoListCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setItems(const SVPohtoList& album);

  const std::shared_ptr<SVFZPhotoView>& photoImage() const { return photoImage_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }

 private:
  std::shared_ptr<SVFZPhotoView> photoImage_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> numberLabel_;
};
