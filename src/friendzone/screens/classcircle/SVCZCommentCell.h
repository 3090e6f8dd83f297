#pragma once

// SVCZCommentCell: one comment under a class-circle post: the author's
// avatar, name, the relative time and the comment's rich text. The avatar
// the friend zone's user cache knows for the author wins over the one the
// comment carries. A tap on the text goes to the delegate; the row is not
// selectable. Its height comes from the comment alone (getHeight), so the
// list knows it before any cell exists.
//
// Made by the table under the reuse identifier "SVCZCommentCell"; the
// delegate is held weakly. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/coretext/SVFZLabel.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "friendzone/screens/classcircle/SVCZCommentCellDelegate.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVCZCommentCell : public ui::TableViewCell, public SVFZLabelDelegate {
 public:
  static constexpr const char* kIdentifier = "SVCZCommentCell";
  static constexpr double kTextX = 60;
  static constexpr double kTextY = 27;
  static constexpr double kTextWidth = 250;
  static constexpr int kTextStyle = 0;
  // Row height = text height + this.
  static constexpr double kRowExtra = 32;

  std::string className() const override { return "SVCZCommentCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  static double getHeight(const SVCZTalkModel& comment);
  void setModel(const std::shared_ptr<SVCZTalkModel>& comment);
  const std::shared_ptr<SVCZTalkModel>& model() const { return model_; }
  std::shared_ptr<SVCZCommentCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVCZCommentCellDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Label>& labelUserName() const { return labelUserName_; }
  const std::shared_ptr<ui::Label>& labelTime() const { return labelTime_; }
  const std::shared_ptr<ui::ImageView>& imageAvatar() const { return imageAvatar_; }
  const std::shared_ptr<SVFZLabel>& labelContent() const { return labelContent_; }

  void didTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
              const std::vector<ui::Rect>& rects) override;

 private:
  std::shared_ptr<SVCZTalkModel> model_;
  std::weak_ptr<SVCZCommentCellDelegate> delegate_;
  std::shared_ptr<ui::Label> labelUserName_;
  std::shared_ptr<ui::Label> labelTime_;
  std::shared_ptr<ui::ImageView> imageAvatar_;
  std::shared_ptr<SVFZLabel> labelContent_;
};
