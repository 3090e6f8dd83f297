#pragma once

// SVURContactCell: a row of the contact lists: avatar, name, an optional role
// or relation tag, a red news dot and, in the picker layouts, a check mark.
// The layout type given at creation decides which views exist: 0 name only
// (x 19); 1, 2, 6, 7, 8 (picker modes) check mark at (8, 14) and avatar at
// (45, 4); anything else avatar at (13, 4). The row kind `type` decides the
// tag: 0 none, 1 family relation (orange), 2 class duties of a non-student,
// 3 group owner or administrator, 4 left as it is. Owners set `type` before
// setModel, then `flag` and changeSelect.
//
// An avatar that is an http(s) address is kept in avatarURL for the image
// cache with the default head meanwhile; any other text names a resource image
// and is shown alone (never turned into a made-up address).
//
// Made with SVURContactCell::create(style, reuseIdentifier, layoutType); owned
// by its table; main thread only.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVURContactCell : public ui::TableViewCell {
 public:
  static constexpr const char* kDefaultHead = "svfz_icon_header@2x";

  static std::shared_ptr<SVURContactCell> create(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier, int layoutType);
  std::string className() const override { return "SVURContactCell"; }
  void layoutSubviews() override;

  static bool isPickerLayout(int layoutType);

  void setModel(const std::shared_ptr<SVModel>& model);
  const std::shared_ptr<SVModel>& model() const { return model_; }
  void changeSelect();

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  bool flag() const { return flag_; }
  void setFlag(bool flag) { flag_ = flag; }
  int layoutType() const { return layoutType_; }

  const std::shared_ptr<ui::ImageView>& selectImage() const { return selectImage_; }
  const std::shared_ptr<ui::ImageView>& circle() const { return circle_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& relationLabel() const { return relationLabel_; }
  // The address the avatar loads from; "" when the row shows a local image.
  const std::string& avatarURL() const { return avatarURL_; }

 private:
  void build(int layoutType);
  void showTag(const std::shared_ptr<SVModel>& model);

  std::shared_ptr<SVModel> model_;
  int type_ = 0;
  bool flag_ = false;
  int layoutType_ = 0;
  std::shared_ptr<ui::ImageView> selectImage_;
  std::shared_ptr<ui::ImageView> circle_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> relationLabel_;
  std::string avatarURL_;
};
