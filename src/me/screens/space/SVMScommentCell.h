#pragma once

// SVMScommentCell: one comment on a blog entry: a line across the top, the
// commenter's avatar, name and relative time, the text in the middle of its
// block, the "回复" button, and below it one grey box per reply (name, time,
// text). One rule measures the row (doMScometCountHeigtFrame) and lays it
// out (setItems); a reused cell shows only its own comment's boxes. "回复"
// passes the comment to the delegate. Main thread only.

#include <memory>
#include <vector>

#include "platform/ui/scroll/TableViewCell.h"

class SVApplicationDelegate;
class SVBlogCommet;
class SVFZPhotoView;
namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class SVMScommentCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell";
  static constexpr double kTextWidth = 240;

  std::string className() const override { return "SVMScommentCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // The height of the comment's text in the 15-point font, 240 wide.
  static double textHeight(const std::string& text);
  static double doMScometCountHeigtFrame(const SVBlogCommet& comment);
  void setItems(const std::shared_ptr<SVBlogCommet>& comment);

  void setDelegate(const std::shared_ptr<SVApplicationDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<SVBlogCommet>& commRent() const { return commRent_; }

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& replyButton() const { return replyButton_; }
  // The reply boxes shown, in order.
  const std::vector<std::shared_ptr<ui::View>>& replyBoxes() const { return replyBoxes_; }

 private:
  std::weak_ptr<SVApplicationDelegate> delegate_;
  std::shared_ptr<SVBlogCommet> commRent_;
  std::shared_ptr<SVFZPhotoView> photoImage_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> typeLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> replyButton_;
  std::vector<std::shared_ptr<ui::View>> replyBoxes_;
  std::shared_ptr<ui::ImageView> bottomLine_;
};
