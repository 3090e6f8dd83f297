#pragma once

// SVURSubscribeDetailCell: a sample article of the article list: title,
// picture, summary, the date "7月7日" and "阅读全文". setModel keeps the model
// and writes the sample texts.
//
// Made with ui::TableViewCell::make<SVURSubscribeDetailCell>(style, id). Main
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

class SVURSubscribeDetailCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURSubscribeDetailCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  void setModel(std::shared_ptr<SVModel> model);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<SVFZPhotoView>& photoView() const { return photoView_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& readLabel() const { return readLabel_; }

 private:
  std::shared_ptr<SVModel> model_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<SVFZPhotoView> photoView_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> readLabel_;
};
