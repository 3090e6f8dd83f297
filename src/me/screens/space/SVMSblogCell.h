#pragma once

// SVMSblogCell: one blog row: the title, then "阅读(n)", "评论(n)" and the
// relative publish time in grey. Main thread only.

#include <memory>

#include "platform/ui/scroll/TableViewCell.h"

class SVUserBlog;
namespace ui {
class Label;
}

class SVMSblogCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell";

  std::string className() const override { return "SVMSblogCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setItems(const SVUserBlog& blog);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  // Shows the read count.
  const std::shared_ptr<ui::Label>& commentCountLabel() const { return commentCountLabel_; }
  // Shows the comment count.
  const std::shared_ptr<ui::Label>& readCountLabel() const { return readCountLabel_; }
  const std::shared_ptr<ui::Label>& publishTime() const { return publishTime_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> commentCountLabel_;
  std::shared_ptr<ui::Label> readCountLabel_;
  std::shared_ptr<ui::Label> publishTime_;
};
