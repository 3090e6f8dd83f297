#pragma once

// SVURPublicSearchCell: a row of the account and group search ("SVURContactCell",
// 67 high): avatar (8, 13, 44, 44), name (67, 17), detail (67, 40) and a
// separator from x 67. setModel shows an account's name, introduction and
// avatar, or a group's name, description and avatar.
//
// Made with ui::TableViewCell::make<SVURPublicSearchCell>(style, id); owned
// by its table. Main thread only.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVURPublicSearchCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SVURContactCell";

  std::string className() const override { return "SVURPublicSearchCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  const std::shared_ptr<SVModel>& model() const { return model_; }
  void setModel(std::shared_ptr<SVModel> model);

  const std::shared_ptr<SVFZPhotoView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::ImageView>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<SVModel> model_;
  std::shared_ptr<SVFZPhotoView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::ImageView> lineView_;
};
