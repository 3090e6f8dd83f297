#pragma once

// SVChirenOrParentCell: a row of the child binding picker: the child's
// avatar, name, a grey relation badge (shown for a son only), "已绑定" for a
// child already bound, and the mark of a row the user marked. The mark
// belongs to the row; the screen sets it on every reuse. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVChirenOrParentCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "list";
  static constexpr int kBadgedRelation = 105;

  std::string className() const override { return "SVChirenOrParentCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // Keeps the code; the badge shows only for kBadgedRelation.
  void setRelationType(int relationType);
  // Bound: "已绑定" and no mark; otherwise no text and the mark.
  void setIsBind(bool isBind);
  // The mark's picture, "KEicon_sel" on, "KEicon_normal" off.
  void setOn(bool on);

  int relationType() const { return relationType_; }
  bool isBind() const { return isBind_; }
  bool on() const { return on_; }
  const std::shared_ptr<ui::ImageView>& headPhoto() const { return headPhoto_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& relation() const { return relation_; }
  const std::shared_ptr<ui::Label>& bindLabel() const { return bind_; }
  const std::shared_ptr<ui::ImageView>& selectStauts() const { return selectStauts_; }

 private:
  std::shared_ptr<ui::ImageView> headPhoto_, selectStauts_;
  std::shared_ptr<ui::Label> nameLabel_, relation_, bind_;
  int relationType_ = 0;
  bool isBind_ = false;
  bool on_ = false;
};
