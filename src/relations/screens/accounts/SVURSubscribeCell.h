#pragma once

// SVURSubscribeCell: a sample subscription of the subscription list: avatar,
// account name, article title and the weekday "星期三". setModel keeps the
// model and writes the sample texts.
//
// Made with ui::TableViewCell::make<SVURSubscribeCell>(style, id). Main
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

class SVURSubscribeCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURSubscribeCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  void setModel(std::shared_ptr<SVModel> model);

  const std::shared_ptr<SVFZPhotoView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

 private:
  std::shared_ptr<SVModel> model_;
  std::shared_ptr<SVFZPhotoView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
};
