#pragma once

// SVKETCell: the one table cell of the teacher screens. It carries a select
// mark, an icon, a title, a detail text, a value field and an accessory
// image, all placed with empty frames; `layoutTheSubviews` frames the parts
// of the current `state`:
//   1 mode row of the read-along step     6 shelf option or paper row
//   2 paragraph segment (sized to text)   7 class group or word row
//   3 side-menu row                       8 section head row
//   9 unit row
// Any other state leaves the cell as it is. The screen that makes a cell sets
// the state, lays it out once and fills the parts it shows (layouts 2 and 7
// add a separator line each time). Made with
// ui::TableViewCell::make<SVKETCell>(style, identifier); main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKETCell : public ui::TableViewCell {
 public:
  static constexpr const char* kSelectedImage = "KEicon_sel";
  static constexpr const char* kNormalImage = "KEicon_normal";

  std::string className() const override { return "SVKETCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  int state() const { return state_; }
  void setState(int state) { state_ = state; }
  bool flag() const { return flag_; }
  void setFlag(bool flag) { flag_ = flag; }

  void layoutTheSubviews();
  // The select mark: "KEicon_sel" while `flag`, else "KEicon_normal".
  void updateAfterSelected();

  const std::shared_ptr<ui::ImageView>& imageViewForSelect() const { return imageViewForSelect_; }
  const std::shared_ptr<ui::ImageView>& imageViewForIcon() const { return imageViewForIcon_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::ImageView>& imageViewForAccesory() const { return imageViewForAccesory_; }
  // The separator the last layout 2 or 7 added, or nothing.
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  void layoutModeRow();
  void layoutParagraph();
  void layoutMenuRow();
  void layoutOptionRow();
  void layoutGroupRow();
  void layoutHeadRow();
  void layoutUnitRow();

  int state_ = 0;
  bool flag_ = false;
  std::shared_ptr<ui::ImageView> imageViewForSelect_;
  std::shared_ptr<ui::ImageView> imageViewForIcon_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::ImageView> imageViewForAccesory_;
  std::shared_ptr<ui::View> lineView_;
};
