#pragma once

// SVKETCollectionViewCell: one book of the teacher's shelf: the cover on a
// light grey ground and the book's name under it. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/CollectionViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKETCollectionViewCell : public ui::CollectionViewCell {
 public:
  std::string className() const override { return "SVKETCollectionViewCell"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<ui::ImageView> icon_;
  std::shared_ptr<ui::Label> titleLabel_;
};
