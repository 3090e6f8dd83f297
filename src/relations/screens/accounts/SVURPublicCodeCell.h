#pragma once

// SVURPublicCodeCell: a sample account of the account category screen's right
// column: avatar, name and slogan, and either the add button "添加" or the
// label "已添加" in its place (the button hidden three times in four, by the
// platform's random()). setModel keeps the model and writes the sample texts.
//
// Made with ui::TableViewCell::make<SVURPublicCodeCell>(style, id). Main
// thread only.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVFZPhotoView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class SVURPublicCodeCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURPublicCodeCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  void setModel(std::shared_ptr<SVModel> model);

  const std::shared_ptr<SVFZPhotoView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
  const std::shared_ptr<ui::Label>& addedLabel() const { return addedLabel_; }

 private:
  std::shared_ptr<SVModel> model_;
  std::shared_ptr<SVFZPhotoView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<ui::Label> addedLabel_;
};
