#pragma once

// SVURClassCell: a row of the class, school and group lists (and the class
// row of a class member list): a 44 x 44 avatar, or for a discussion the
// composite avatar of its members, and the name. `type` (set before setModel):
// 0 class, 1 class of the school (fixed picture), 2 group, 3 discussion (the
// members' names, each followed by "、", when it has no name).
//
// Made with ui::TableViewCell::make<SVURClassCell>(style, identifier); owned by
// its table; main thread only.

#include <memory>

#include "common/photo/SVFZPhotoView.h"
#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/classes/SVURDiscussHeadView.h"

class SVURClassCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURClassCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  void setModel(const std::shared_ptr<SVModel>& model);
  const std::shared_ptr<SVModel>& model() const { return model_; }

  const std::shared_ptr<SVFZPhotoView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<SVURDiscussHeadView>& discussHeadView() const { return discussHeadView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  // The address the avatar was asked to load ("" for none).
  const std::string& avatarURL() const { return avatarURL_; }

 private:
  void showAvatar(const std::string& placeholder, const std::string& url);

  int type_ = 0;
  std::shared_ptr<SVModel> model_;
  std::shared_ptr<SVFZPhotoView> headImageView_;
  std::shared_ptr<SVURDiscussHeadView> discussHeadView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> lineView_;
  std::string avatarURL_;
};
