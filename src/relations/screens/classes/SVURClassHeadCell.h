#pragma once

// SVURClassHeadCell: the notice row heading the group list: a bell, the title
// and a red badge with the count (hidden below 1, "99+" from 100). setTitle and
// setNum come first; setModel shows them (its model is kept, not shown).
//
// Made with ui::TableViewCell::make<SVURClassHeadCell>(style, identifier);
// owned by its table; main thread only.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVURClassHeadCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURClassHeadCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setTitle(const std::string& title) { title_ = title; }
  const std::string& title() const { return title_; }
  void setNum(int num) { num_ = num; }
  int num() const { return num_; }
  void setModel(const std::shared_ptr<SVModel>& model);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

 private:
  std::string title_;
  int num_ = 0;
  std::shared_ptr<SVModel> model_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> countLabel_;
};
