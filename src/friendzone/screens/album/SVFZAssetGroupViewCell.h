#pragma once

// SVFZAssetGroupViewCell: one album of the picker's album list, 57 points
// high: the poster, whole, fitted into a 57-point square at the left, the
// name (black) then "   (count)" (RGB 89,89,89) in 16-point text, a
// disclosure arrow and a half-point line along the bottom from x 57. Main
// thread only.

#include <memory>
#include <string>

#include "platform/camera/AssetsLibrary.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVFZAssetGroupViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "SVFZAssetGroupViewCell";
  static constexpr double kHeight = 57;

  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  std::string className() const override { return "SVFZAssetGroupViewCell"; }

  void bind(const camera::AssetsGroup& group, camera::AssetsFilter filter);
  const camera::AssetsGroup& assetsGroup() const { return assetsGroup_; }
  const std::shared_ptr<ui::ImageView>& myimageView() const { return myimageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }

 private:
  camera::AssetsGroup assetsGroup_;
  std::shared_ptr<ui::ImageView> myimageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> line_;
  std::string accessibilityLabel_;
};
